// make_art OUT_CPP OUT_XPM: draws the program's artwork, the same every time, and writes it as a
// C++ source (the backdrop as a packed DIB, the icon's two images) and the icon as an XPM for the
// desktop.
//
// The backdrop is a calm sage gradient with soft diagonal light and a faint key at the right; the
// icon is a padlock. Both are drawn from a few shapes, so they stay small to read.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int backdrop_width = 363;
constexpr int backdrop_height = 272;
// 363 pixels of one byte each round up to 364, which leaves one padding byte per row.
constexpr int backdrop_stride = 364;  // rows padded to four bytes

struct Rgb {
    int r, g, b;
};

// Blends linearly from a at t = 0 to b at t = 1, rounding each channel. Halfway between the
// backdrop's top {226, 229, 207} and bottom {176, 184, 151} this gives {201, 207, 179}.
Rgb mix(Rgb a, Rgb b, double t) {
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
            static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

// How much of the key's outline covers a pixel, 0 to 1.
double key_cover(double x, double y) {
    const double cx = 318, cy = 70;
    // Distance from a circle of radius 20. Up to 5 away counts as full cover, then it fades to
    // nothing at 6.5, so a distance of 5.75 gives 0.5.
    const double ring = std::abs(std::hypot(x - cx, y - cy) - 20.0);
    double cover = ring < 5.0 ? 1.0 : ring < 6.5 ? (6.5 - ring) / 1.5 : 0.0;
    // The shaft starts 24 below the centre, inside the ring's band, so the two join without a gap.
    // Shaft and teeth have hard edges, and only the ring fades.
    const bool shaft = std::abs(x - cx) < 4.0 && y > cy + 24 && y < 230;
    const bool tooth = (y > 196 && y < 206 && x < cx && x > cx - 18) ||
                       (y > 214 && y < 224 && x < cx && x > cx - 13);
    if (shaft || tooth) {
        cover = 1.0;
    }
    return cover;
}

// 192 gradient shades and 64 shades of the key's colour.
std::vector<Rgb> backdrop_palette() {
    // The order is a contract with backdrop_pixel: entries 0 to 191 run from top to bottom colour,
    // and 192 to 255 run from the middle shade to the key's full colour. Together they fill the
    // 256 entries that the DIB header announces.
    std::vector<Rgb> palette;
    const Rgb top{226, 229, 207}, bottom{176, 184, 151}, key{128, 140, 110};
    for (int i = 0; i < 192; ++i) {
        palette.push_back(mix(top, bottom, i / 191.0));
    }
    for (int i = 0; i < 64; ++i) {
        palette.push_back(mix(mix(top, bottom, 0.5), key, (i + 1) / 64.0));
    }
    return palette;
}

std::uint8_t backdrop_pixel(int x, int y) {
    // The value is constant along lines where x + y is constant, which makes the bands diagonal.
    // It shifts the gradient by at most 0.04 either way.
    const double light = 0.04 * std::sin((x + y) / 38.0);
    double t = y / double(backdrop_height - 1) + light;
    // Without the clamp the light could push the index out of the gradient's range: at x = 179, y
    // = 0 the sum is about -0.04, and near the bottom it can pass 1 and run into the key's shades.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    // Scaling by 0.55 keeps the key faint. Full cover gives 192 + round(34.65) = 227, well short
    // of the last entry, 255.
    const double cover = key_cover(x, y) * 0.55;
    if (cover > 0.02) {
        return static_cast<std::uint8_t>(192 + std::lround(cover * 63));
    }
    return static_cast<std::uint8_t>(std::lround(t * 191));
}

// Appends the low byte first whatever the host's byte order, so 363 in four bytes becomes 6B 01 00
// 00.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Builds a 40-byte header, 1024 bytes of palette and 364 * 272 = 99008 bytes of pixels, with no
// bitmap file header in front. The fields must stay in this order and at these widths, since
// readers find them by offset.
std::vector<std::uint8_t> backdrop_dib() {
    std::vector<std::uint8_t> dib;
    put_le(dib, 40, 4);
    put_le(dib, backdrop_width, 4);
    put_le(dib, backdrop_height, 4);  // positive: rows bottom-up
    put_le(dib, 1, 2);
    put_le(dib, 8, 2);
    put_le(dib, 0, 4);  // uncompressed
    put_le(dib, backdrop_stride * backdrop_height, 4);
    put_le(dib, 2835, 4);
    put_le(dib, 2835, 4);
    put_le(dib, 256, 4);
    put_le(dib, 0, 4);
    // Palette entries are stored blue, green, red and a zero byte, the reverse of the Rgb order.
    for (const Rgb& c : backdrop_palette()) {
        dib.insert(dib.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.r), 0});
    }
    // Starts with the lowest row, as the positive height demands. The column past the visible
    // width is written as zero.
    for (int row = backdrop_height - 1; row >= 0; --row) {
        for (int x = 0; x < backdrop_stride; ++x) {
            dib.push_back(x < backdrop_width ? backdrop_pixel(x, row) : 0);
        }
    }
    return dib;
}

// The sixteen colours of the icon.
const Rgb icon_palette[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Both vectors hold size * size entries, one byte per pixel, row by row from the top, so y * size
// + x finds a pixel in either.
struct Icon {
    int size;
    std::vector<std::uint8_t> pixels;  // palette indices
    std::vector<std::uint8_t> mask;    // 1 where transparent
};

// Every pixel starts transparent, and only those a shape covers get a colour and a cleared mask.
// The shapes are given on a 32 by 32 grid, so one description serves each size.
Icon padlock(int size) {
    Icon icon{size, std::vector<std::uint8_t>(static_cast<size_t>(size * size), 0),
              std::vector<std::uint8_t>(static_cast<size_t>(size * size), 1)};
    const double s = size / 32.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre in grid units: at size 16, x = 0 gives (0 + 0.5) / 0.5 =
            // 1.
            const double px = (x + 0.5) / s, py = (y + 0.5) / s;
            // -1 means no shape covers the pixel. Zero can't serve for that because it is black,
            // the keyhole's colour.
            int colour = -1;
            const double arc = std::hypot(px - 16, py - 13);
            if (py < 15 && arc > 6.5 && arc < 10.5) {
                colour = arc < 7.5 || arc > 9.5 ? 8 : 7;  // the shackle, grey with a dark rim
            }
            // Tested after the shackle so that the body covers the shackle's lower ends, and the
            // keyhole in turn covers the body.
            if (px >= 5 && px < 27 && py >= 14 && py < 30) {
                const bool rim = px < 6 || px >= 26 || py < 15 || py >= 29;
                colour = rim ? 1 : (py < 18 ? 11 : 3);  // the body, gold with a dark red rim
                const bool hole = std::hypot(px - 16, py - 20.5) < 2.6 ||
                                  (std::abs(px - 16) < 1.1 && py > 20 && py < 26);
                if (hole) {
                    colour = 0;
                }
            }
            if (colour >= 0) {
                icon.pixels[static_cast<size_t>(y * size + x)] = static_cast<std::uint8_t>(colour);
                icon.mask[static_cast<size_t>(y * size + x)] = 0;
            }
        }
    }
    return icon;
}

// Writes a size constant and a byte array. A const at namespace scope has internal linkage in C++,
// so each definition follows an extern declaration that lets other sources link to it. The bytes
// must not be empty, as C++ has no zero-length arrays.
void write_array(std::FILE* out, const char* name, const std::vector<std::uint8_t>& bytes) {
    std::fprintf(out, "extern const std::size_t %s_size;\nconst std::size_t %s_size = %zu;\n", name,
                 name, bytes.size());
    std::fprintf(out, "extern const std::uint8_t %s[];\nconst std::uint8_t %s[%zu] = {", name, name,
                 bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::fprintf(out, "%s%u,", i % 32 == 0 ? "\n" : "", bytes[i]);
    }
    std::fprintf(out, "};\n");
}

void write_xpm(std::FILE* out, const Icon& icon) {
    // The 17 colours are the palette's sixteen plus a space for transparent, with one character
    // per pixel.
    std::fprintf(out, "/* XPM */\nstatic char* kezmor[] = {\n\"%d %d 17 1\",\n\"  c None\",\n",
                 icon.size, icon.size);
    const char* keys = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        std::fprintf(out, "\"%c c #%02X%02X%02X\",\n", keys[i], icon_palette[i].r,
                     icon_palette[i].g, icon_palette[i].b);
    }
    for (int y = 0; y < icon.size; ++y) {
        std::string row;
        for (int x = 0; x < icon.size; ++x) {
            const size_t at = static_cast<size_t>(y * icon.size + x);
            // The mask is consulted first, because a transparent pixel also holds index 0 and
            // would otherwise come out black.
            row += icon.mask[at] ? ' ' : keys[icon.pixels[at]];
        }
        std::fprintf(out, "\"%s\"%s\n", row.c_str(), y + 1 < icon.size ? "," : "};");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_art OUT_CPP OUT_XPM\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    std::FILE* xpm = std::fopen(argv[2], "w");
    if (!out || !xpm) {
        std::fputs("make_art: cannot write its output\n", stderr);
        return 1;
    }
    std::fprintf(
        out, "// Made by the build's make_art tool.\n#include <cstddef>\n#include <cstdint>\n\n");
    write_array(out, "kezmor_backdrop_dib", backdrop_dib());
    // Flattened to 48 bytes, red first, unlike the DIB's palette.
    std::vector<std::uint8_t> palette;
    for (const Rgb& c : icon_palette) {
        palette.insert(palette.end(),
                       {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                        static_cast<std::uint8_t>(c.b)});
    }
    write_array(out, "kezmor_icon_palette", palette);
    for (int size : {32, 16}) {
        const Icon icon = padlock(size);
        // The size is part of each name, as in kezmor_icon32_pixels. The temporary string lives
        // until the call has returned.
        write_array(out, ("kezmor_icon" + std::to_string(size) + "_pixels").c_str(), icon.pixels);
        write_array(out, ("kezmor_icon" + std::to_string(size) + "_mask").c_str(), icon.mask);
    }
    write_xpm(xpm, padlock(32));
    return std::fclose(out) == 0 && std::fclose(xpm) == 0 ? 0 : 1;
}
