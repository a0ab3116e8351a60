// The stand-in's bitmaps: a resource's pixels as a backend reads them, and the resources that
// LoadBitmapA refuses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/window.h"
#include "resources/resources.h"
#include "small_bitmap.h"
#include "win32/gdi.h"

namespace {

constexpr int test_bitmap = 9100;

// Each call replaces what the shared resource table holds under the one test id, so a case sees
// its own bytes and nothing of the case before it. The table keeps the last entry after a test
// ends.
HBITMAP load(const std::vector<std::uint8_t>& dib) {
    platform::resources().bitmaps[test_bitmap] = dib;
    return LoadBitmapA(nullptr, MAKEINTRESOURCEA(test_bitmap));
}

TEST(Bitmap, ReadsThePixelsFromTheTopWithTheirColours) {
    const std::vector<std::uint8_t> dib(small_bitmap::dib.begin(), small_bitmap::dib.end());
    HBITMAP bitmap = load(dib);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, small_bitmap::width);
    EXPECT_EQ(bitmap->height, small_bitmap::height);
    for (int y = 0; y < small_bitmap::height; ++y) {
        for (int x = 0; x < small_bitmap::width; ++x) {
            // The bitmap takes x first, the expected table its row first; y = 0 is the top row in
            // both, although a DIB of positive height stores its bottom row first.
            EXPECT_EQ(bitmap->pixel(x, y), small_bitmap::pixels[y][x]) << x << ", " << y;
        }
    }
    EXPECT_TRUE(DeleteObject(bitmap));
}

struct RefusedCase {
    const char* name;
    std::size_t at;  // the byte changed, or the length kept when cut
    int value;       // -1: the DIB cut to `at` bytes
};

TEST(Bitmap, RefusesWhatIsNotAnUncompressedDibOf8BitsWhole) {
    // Offsets count from the start of the 40-byte header, whose numbers are little-endian: 0xFF in
    // byte 11, the height's highest, sets its sign, and 1 in byte 33 adds 256 to the colour count.
    const RefusedCase cases[] = {
        {"4 bits a pixel", 14, 4},
        {"run-length compressed", 16, 1},
        {"no width", 4, 0},
        {"top-down (a negative height)", 11, 0xFF},
        {"more than 256 colours", 33, 1},
        {"a byte short", 59, -1},
        {"shorter than its header", 39, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so that a refusal comes from that row's change alone.
        std::vector<std::uint8_t> dib(small_bitmap::dib.begin(), small_bitmap::dib.end());
        if (row.value < 0) {
            dib.resize(row.at);
        } else {
            dib[row.at] = static_cast<std::uint8_t>(row.value);
        }
        EXPECT_EQ(load(dib), nullptr);
    }
    // No test here registers the next id, and the last call passes a name where the others pass a
    // number.
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(test_bitmap + 1)), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, "BACKDROP"), nullptr);
}

}  // namespace
