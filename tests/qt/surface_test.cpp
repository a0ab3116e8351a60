// A bitmap stretched on the Qt backend's paint surface: smoothly in HALFTONE mode, as Windows
// averages pixels there, and with the source's own colours only, dropped or repeated, in the
// other modes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "qt_surface.h"
#include "resources/resources.h"
#include "small_bitmap.h"
#include "win32/gdi.h"

namespace {

struct Stretching {
    const char* name;
    int mode;
    bool blends;  // whether pixels of colours between the source's appear
};

class QtSurfaceStretch : public testing::TestWithParam<Stretching> {};

TEST_P(QtSurfaceStretch, ColoursBetweenTheSourcesOnlyWhenHalftone) {
    constexpr int id = 9201;
    platform::resources().bitmaps[id] = small_bitmap::dib;
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id));
    ASSERT_NE(bitmap, nullptr);
    // The bottom row (0x302010, blue, red), thirty times as wide.
    QImage target(30, 1, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        qtbackend::QtSurface surface(painter);
        surface.stretch_blt(*bitmap, {0, 1, 3, 2}, {0, 0, 30, 1}, GetParam().mode);
    }
    DeleteObject(bitmap);
    const std::set<std::uint32_t> sources = {0xFF302010u, 0xFF0000FFu, 0xFFFF0000u};
    int between = 0;
    for (int x = 0; x < target.width(); ++x) {
        between += sources.count(target.pixel(x, 0)) == 0 ? 1 : 0;
    }
    if (GetParam().blends) {
        EXPECT_GT(between, 0);
    } else {
        EXPECT_EQ(between, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, QtSurfaceStretch,
                         testing::Values(Stretching{"BlackOnWhite", BLACKONWHITE, false},
                                         Stretching{"ColorOnColor", COLORONCOLOR, false},
                                         Stretching{"Halftone", HALFTONE, true}),
                         [](const testing::TestParamInfo<Stretching>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
