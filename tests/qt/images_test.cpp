// A bitmap resource as the Qt backend draws it: every pixel opaque, in its colour, from the top.

#include <gtest/gtest.h>

#include "images.h"
#include "resources/resources.h"
#include "small_bitmap.h"
#include "win32/gdi.h"

namespace {

TEST(QtImages, ABitmapBecomesAnOpaqueImageOfItsPixels) {
    constexpr int id = 9200;
    platform::resources().bitmaps[id] = small_bitmap::dib;
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id));
    ASSERT_NE(bitmap, nullptr);
    const QImage image = qtbackend::to_image(*bitmap);
    DeleteObject(bitmap);
    ASSERT_EQ(image.width(), small_bitmap::width);
    ASSERT_EQ(image.height(), small_bitmap::height);
    for (int y = 0; y < small_bitmap::height; ++y) {
        for (int x = 0; x < small_bitmap::width; ++x) {
            EXPECT_EQ(image.pixel(x, y), 0xFF000000u | small_bitmap::pixels[y][x])
                << x << ", " << y;
        }
    }
}

}  // namespace
