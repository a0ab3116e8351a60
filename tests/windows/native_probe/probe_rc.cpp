// The native probe's resources, registered in the resource table as the program registers its
// own, so that the build compiles them into a resource script the same way (tools/make_rc.cpp).

#include <cstdint>

#include "probe_ids.h"
#include "resources/resources.h"

namespace {

using platform::ControlKind;
using namespace probe;

constexpr DWORD edit_style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// As the program's password entries: ES_WANTRETURN, which a single-line entry ignores.
constexpr DWORD password_style = edit_style | ES_PASSWORD | ES_WANTRETURN;
constexpr DWORD button_style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Shaped like the program's main dialog: extended, with a menu bar and the system menu, and no
// default button.
platform::DialogTemplate main_dialog() {
    platform::DialogTemplate d;
    d.id = IDD_MAIN;
    d.extended = true;
    d.cx = 200;
    d.cy = 100;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
              DS_SETFONT;
    d.ex_style = WS_EX_APPWINDOW;
    d.menu = IDR_MENU;
    d.caption = "Probe";
    d.font = "MS Sans Serif";
    d.point_size = 10;
    d.controls = {
        {IDC_FIRST, ControlKind::edit, "", 5, 5, 60, 12, edit_style, WS_EX_STATICEDGE},
        {IDC_SECOND, ControlKind::edit, "", 5, 20, 60, 12, password_style, WS_EX_STATICEDGE},
        {IDC_SHOW, ControlKind::button, "Show", 80, 5, 40, 14, button_style, 0},
        {IDC_ASK, ControlKind::button, "Ask", 80, 20, 40, 14, button_style, 0},
        {IDC_NESTED, ControlKind::button, "Nested", 80, 35, 40, 14, button_style, 0},
        {IDC_CLEAR, ControlKind::button, "Clear", 80, 50, 40, 14, button_style, 0},
    };
    return d;
}

// Shaped like the About box (a plain template), with an edit and a default button.
platform::DialogTemplate nested_dialog() {
    platform::DialogTemplate d;
    d.id = IDD_NESTED;
    d.cx = 150;
    d.cy = 60;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.caption = "Nested";
    d.font = "MS Sans Serif";
    d.point_size = 8;
    d.controls = {
        {IDC_NOTE, ControlKind::edit, "", 5, 5, 60, 12, edit_style, 0},
        {IDC_DONE, ControlKind::button, "Done", 80, 5, 40, 14,
         WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDC_DEEPER, ControlKind::button, "Deeper", 80, 22, 40, 14, button_style, 0},
        {IDC_OTHER, ControlKind::button, "Other", 80, 39, 40, 14, button_style, 0},
    };
    return d;
}

// A 2 x 1 picture: one red pixel, one blue, rows padded to four bytes.
const std::uint8_t picture[] = {
    40, 0, 0,   0, 2,   0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
    0,  0, 0,   0, 0,   0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // header, 2 colours
    0,  0, 255, 0, 255, 0, 0, 0,                                      // red, blue
    0,  1, 0,   0};

platform::IconImage icon_image() {
    platform::IconImage image;
    image.width = 16;
    image.height = 16;
    image.palette.assign(16, 0x000000);
    image.palette[1] = 0x00C000;
    image.pixels.assign(16 * 16, 1);
    image.mask.assign(16 * 16, 0);
    return image;
}

const bool registered = [] {
    auto& r = platform::resources();
    r.dialogs[IDD_MAIN] = main_dialog();
    r.dialogs[IDD_NESTED] = nested_dialog();
    r.menus[IDR_MENU] = {
        {{"&Probe", 0, {{"&Hello", ID_MENU_HELLO, {}}, {"&App", ID_MENU_APP, {}}}}}};
    r.strings[IDS_ABOUT] = "&About probe...";
    r.bitmaps[IDB_PICTURE] = picture;
    r.icons[IDI_PROBE] = {{icon_image()}};
    return true;
}();

}  // namespace
