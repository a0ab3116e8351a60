#pragma once
// A small bitmap resource as the resource compiler stores one (a packed DIB: a 40-byte header, a
// colour table of blue-green-red-zero quads, then the rows of 8-bit indices from the bottom up,
// each padded to four bytes), and its pixels as a screen shows them.

#include <array>
#include <cstdint>

namespace small_bitmap {

constexpr int width = 3;
constexpr int height = 2;

// Three colours; index 7, past the table, is black.
// clang-format off
inline constexpr std::array<std::uint8_t, 60> dib = {
    40, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  8, 0,  // size, width, height, planes, bits
    0, 0, 0, 0,  8, 0, 0, 0,                              // uncompressed, 8 bytes of pixels
    0, 0, 0, 0,  0, 0, 0, 0,                              // resolution
    3, 0, 0, 0,  0, 0, 0, 0,                              // 3 colours, all of them important
    0x10, 0x20, 0x30, 0,  0xFF, 0, 0, 0,  0, 0, 0xFF, 0,  // 0x302010, blue, red
    0, 1, 2, 0,                                           // the bottom row
    7, 2, 0, 0,                                           // the top row
};
// clang-format on

// 0x00RRGGBB, the top row first.
inline constexpr std::uint32_t pixels[height][width] = {
    {0x000000, 0xFF0000, 0x302010},
    {0x302010, 0x0000FF, 0xFF0000},
};

}  // namespace small_bitmap
