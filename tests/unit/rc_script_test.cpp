#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/rc_script.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RcScript, ADialogItsMenuAndItsStringAsTheResourceCompilerReadsThem) {
    platform::ResourceTable table;
    platform::DialogTemplate d;
    d.id = 7;
    d.extended = true;
    d.cx = 100;
    d.cy = 50;
    d.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    d.menu = 9;
    d.caption = "Say \"hi\"";
    d.font = "MS Sans Serif";
    d.point_size = 10;
    d.controls = {
        {1000, platform::ControlKind::button, "&Go", 5, 6, 30, 14,
         WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {-1, platform::ControlKind::static_icon, "128", 1, 2, 20, 20, WS_VISIBLE | SS_ICON, 0}};
    table.dialogs[7] = d;
    table.menus[9] = {{{"&Help", 0, {{"About", 32773, {}}}}}};
    table.strings[101] = "C:\\KEZMOR";
    EXPECT_EQ(platform::rc_script(table),
              "// Made by the build from the program's resource table.\n\n"
              "7 DIALOGEX 0, 0, 100, 50\n"
              "STYLE 0x80C00040\n"
              "CAPTION \"Say \"\"hi\"\"\"\n"
              "MENU 9\n"
              "FONT 10, \"MS Sans Serif\", 0, 0, 1\n"
              "BEGIN\n"
              "    CONTROL \"&Go\", 1000, \"Button\", 0x50010001, 5, 6, 30, 14, 0x00000000\n"
              "    CONTROL 128, -1, \"Static\", 0x50000003, 1, 2, 20, 20, 0x00000000\n"
              "END\n\n"
              "9 MENU\n"
              "BEGIN\n"
              "    POPUP \"&Help\"\n"
              "    BEGIN\n"
              "        MENUITEM \"About\", 32773\n"
              "    END\n"
              "END\n\n"
              "STRINGTABLE\n"
              "BEGIN\n"
              "    101, \"C:\\\\KEZMOR\"\n"
              "END\n\n");
}

// A 2x2 icon: palette index 1 at the top left, the bottom right transparent.
TEST(RcScript, AnIconFileHoldsTheImageBottomUpWithItsMask) {
    platform::IconImage image;
    image.width = 2;
    image.height = 2;
    image.palette = {0x000000, 0x112233};
    image.palette.resize(16, 0);
    image.pixels = {1, 0, 0, 1};
    image.mask = {0, 0, 0, 1};
    const Bytes file = platform::ico_file({{image}});
    const Bytes directory = {0,   0, 1,  0, 1,  0,         // an icon file with one image
                             2,   2, 16, 0, 1,  0, 4, 0,   // 2x2, 16 colours, 4 bits
                             120, 0, 0,  0, 22, 0, 0, 0};  // 120 bytes at offset 22
    // 40 header bytes, 64 of colour table, two colour rows and two mask rows of 4 bytes each.
    ASSERT_EQ(file.size(), 22u + 120u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 22), directory);
    const Bytes header = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 4, 0};  // twice the height
    EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 38), header);
    EXPECT_EQ(Bytes(file.begin() + 62 + 4, file.begin() + 62 + 8), (Bytes{0x33, 0x22, 0x11, 0}));
    // The colour rows, bottom one first, four bytes each: (0, transparent) then (1, 0).
    const std::size_t bits = 22 + 40 + 64;
    EXPECT_EQ(Bytes(file.begin() + bits, file.begin() + bits + 8),
              (Bytes{0x00, 0, 0, 0, 0x10, 0, 0, 0}));
    // The mask rows, bottom one first: the bottom right is transparent.
    EXPECT_EQ(Bytes(file.begin() + bits + 8, file.end()), (Bytes{0x40, 0, 0, 0, 0x00, 0, 0, 0}));
}

TEST(RcScript, ABitmapFileNamesWhereItsPixelsStart) {
    // An 8-bit DIB header that says 3 colours are used, then the table and one row.
    Bytes dib(40, 0);
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 8;
    dib[32] = 3;
    dib.insert(dib.end(), 12 + 4, 0x5A);
    const Bytes file = platform::bmp_file(dib);
    ASSERT_EQ(file.size(), 14 + dib.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 14),
              (Bytes{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0}));  // 14 + 56; 14 + 40 + 3 * 4
    EXPECT_TRUE(platform::bmp_file(Bytes(10, 0)).empty());
}

}  // namespace
