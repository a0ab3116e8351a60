// The resource script: dialog templates, the menu, the string and the artwork, registered by id
// while the program starts, as a linked resource section would be there.

#include <cstddef>
#include <cstdint>

#include "resource.h"
#include "resources/resources.h"

// The artwork, drawn by the build's make_art tool.
extern const std::uint8_t kezmor_backdrop_dib[];
extern const std::size_t kezmor_backdrop_dib_size;
// Sixteen colours of three bytes each, shared by both icon sizes.
extern const std::uint8_t kezmor_icon_palette[];
extern const std::uint8_t kezmor_icon32_pixels[];
extern const std::uint8_t kezmor_icon32_mask[];
extern const std::uint8_t kezmor_icon16_pixels[];
extern const std::uint8_t kezmor_icon16_mask[];

namespace {

using platform::ControlKind;

// Common to both password entries, so that they look and behave alike and both hide what is typed.
constexpr DWORD edit_style =
    WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL | ES_WANTRETURN;

// Positions and sizes are in dialog units, which follow the font, so changing the font or its
// point size rescales the whole layout.
platform::DialogTemplate main_dialog() {
    platform::DialogTemplate d;
    d.id = IDD_KEZMOR_DIALOG;
    d.extended = true;
    d.cx = 181;
    d.cy = 150;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
              DS_SETFONT;
    d.ex_style = WS_EX_APPWINDOW;
    d.menu = IDR_MENU;
    d.caption = "Kezmor                               ";
    d.font = "MS Sans Serif";
    d.point_size = 10;
    d.weight = 0;
    d.charset = DEFAULT_CHARSET;
    // The order of this list matters: the Tab key moves through the controls in template order.
    // The labels carry -1 because no code addresses them.
    d.controls = {
        {IDC_SELECT_FILE, ControlKind::button, "&Select File", 26, 105, 51, 18,
         WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        {IDC_EXIT, ControlKind::button, "&Exit", 94, 105, 51, 18,
         WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        {IDC_PASSWORD, ControlKind::edit, "", 26, 53, 119, 13, edit_style, WS_EX_STATICEDGE},
        {-1, ControlKind::static_text, "Password:", 27, 41, 34, 10, WS_VISIBLE | WS_GROUP | SS_LEFT,
         0},
        {IDC_PASSWORD_AGAIN, ControlKind::edit, "", 26, 83, 119, 13, edit_style, WS_EX_STATICEDGE},
        {-1, ControlKind::static_text, "Enter password again   ( for confirmation ) :", 26, 70, 129,
         11, WS_VISIBLE | WS_GROUP | SS_LEFT, 0},
    };
    return d;
}

platform::DialogTemplate about_box() {
    platform::DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.cx = 238;
    d.cy = 97;
    // There is no WS_VISIBLE here, unlike in the main dialog: a modal dialog is shown once it has
    // been set up.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.caption = "About Kezmor";
    d.font = "MS Sans Serif";
    d.point_size = 8;
    constexpr DWORD text = WS_VISIBLE | WS_GROUP | SS_LEFT;
    // The icon is named by its number written as text, and "128" is IDR_MAINFRAME. If that id
    // changes, this string has to change with it, and the compiler will not notice.
    d.controls = {
        {-1, ControlKind::static_icon, "128", 11, 17, 20, 20, WS_VISIBLE | SS_ICON, 0},
        {-1, ControlKind::static_text, "KEZMOR Version 1.0", 52, 14, 104, 8, text | SS_NOPREFIX, 0},
        {IDOK, ControlKind::button, "OK", 162, 39, 38, 23,
         WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {-1, ControlKind::static_text, "www.example.org/kezmor", 52, 55, 91, 14, text, 0},
        {-1, ControlKind::static_text, "kezmor@example.org", 52, 70, 93, 11, text, 0},
        {-1, ControlKind::static_text, "By the Kezmor developers", 52, 25, 89, 8, text, 0},
        {-1, ControlKind::static_text, "Distribution:", 52, 44, 46, 8, text, 0},
    };
    return d;
}

// Builds a square image from one byte per pixel and one per mask entry. Both arrays must hold size
// * size bytes: 1024 for the 32-pixel icon and 256 for the 16-pixel one. Nothing here checks their
// length.
platform::IconImage icon_image(int size, const std::uint8_t* pixels, const std::uint8_t* mask) {
    platform::IconImage image;
    image.width = size;
    image.height = size;
    for (int i = 0; i < 16; ++i) {
        // Packs three palette bytes into one number with the first byte highest: 0x12, 0x34 and
        // 0x56 become 0x123456. The casts widen each byte before it is shifted.
        image.palette.push_back((std::uint32_t{kezmor_icon_palette[3 * i]} << 16) |
                                (std::uint32_t{kezmor_icon_palette[3 * i + 1]} << 8) |
                                kezmor_icon_palette[3 * i + 2]);
    }
    const auto count = static_cast<std::size_t>(size * size);
    image.pixels.assign(pixels, pixels + count);
    image.mask.assign(mask, mask + count);
    return image;
}

// The initialiser of this constant does the work, so the tables are filled during static
// initialisation and no call from the program is needed. The value itself only gives the lambda
// something to return.
const bool registered = [] {
    auto& r = platform::resources();
    r.dialogs[IDD_KEZMOR_DIALOG] = main_dialog();
    r.dialogs[IDD_ABOUTBOX] = about_box();
    // The top entry only opens its submenu and so has id 0. The ids below it are the ones that the
    // main dialog's message map ties to handlers.
    r.menus[IDR_MENU] = {{{"&Help",
                           0,
                           {{"Directions", ID_HELP_DIRECTIONS, {}},
                            {"Technical Info", ID_HELP_TECHNICAL_INFO, {}},
                            {"About", ID_HELP_ABOUT, {}},
                            {"Exit", ID_HELP_EXIT, {}}}}}};
    r.strings[IDS_ABOUTBOX] = "&About kezmor...";
    // Two sizes under one id: the dialog sets this icon as both its large and its small one.
    r.icons[IDR_MAINFRAME] = {{icon_image(32, kezmor_icon32_pixels, kezmor_icon32_mask),
                               icon_image(16, kezmor_icon16_pixels, kezmor_icon16_mask)}};
    r.bitmaps[IDB_BACKDROP] = {kezmor_backdrop_dib, kezmor_backdrop_dib_size};
    return true;
}();

}  // namespace
