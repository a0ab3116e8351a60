/*
 * Loads 8-bit bitmaps from the program's resources and stretches them onto a paint surface.
 * LoadBitmapA has read_dib check a packed DIB and build a bitmap record, and SelectObject puts
 * that record in a device context. StretchBlt then takes the selected bitmap from the source
 * context, and the surface and stretch mode from the destination, so the mode must be set on the
 * destination before drawing.
 */
#include "win32/gdi.h"

#include <cstring>

#include "backend/backend.h"

namespace {

// Starts at the last byte, the highest, and shifts the earlier ones in below it: 0x34, 0x12 with
// count 2 gives 0x1234.
std::uint32_t read_le(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Reads a packed DIB with 8 bits per pixel and a colour table, uncompressed, bottom-up.
HBITMAP read_dib(std::span<const std::uint8_t> dib) {
    if (dib.size() < 40) {
        return nullptr;
    }
    const std::uint32_t header = read_le(&dib[0], 4);
    const auto width = static_cast<std::int32_t>(read_le(&dib[4], 4));
    const auto height = static_cast<std::int32_t>(read_le(&dib[8], 4));
    const std::uint32_t bits = read_le(&dib[14], 2);
    const std::uint32_t compression = read_le(&dib[16], 4);
    std::uint32_t colours = read_le(&dib[32], 4);
    // Zero in the header stands for the full table, 256 entries at 8 bits per pixel.
    if (colours == 0) {
        colours = 256;
    }
    if (bits != 8 || compression != 0 || width <= 0 || height <= 0 || colours > 256) {
        return nullptr;
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    const size_t table = header;
    const size_t pixels = table + colours * 4;
    const size_t size = stride * static_cast<size_t>(height);
    if (dib.size() < pixels + size) {
        return nullptr;
    }
    auto* bitmap = new HBITMAP__{width, height, {}, dib.subspan(pixels, size), stride};
    for (std::uint32_t index = 0; index < colours; ++index) {
        const std::uint8_t* quad = &dib[table + index * 4u];
        // Table entries are stored blue, green, red; the result has red highest, so bytes 10 20 30
        // (hex) become 0x302010.
        bitmap->colours[index] = (static_cast<std::uint32_t>(quad[2]) << 16) |
                                 (static_cast<std::uint32_t>(quad[1]) << 8) | quad[0];
    }
    return bitmap;
}

}  // namespace

// Each success makes a new record, which the caller frees with DeleteObject. A text name or an
// unknown id gives null.
HBITMAP LoadBitmapA(HINSTANCE /*instance*/, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const auto& bitmaps = platform::resources().bitmaps;
    auto it = bitmaps.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
    return it == bitmaps.end() ? nullptr : read_dib(it->second);
}

HDC CreateCompatibleDC(HDC /*dc*/) {
    return new HDC__{};
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc) {
        return nullptr;
    }
    HBITMAP previous = dc->selected;
    dc->selected = static_cast<HBITMAP>(object);
    return previous;
}

int SetStretchBltMode(HDC dc, int mode) {
    // Zero is below the accepted range of 1 to 4, so it can signal failure.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) {
        return 0;
    }
    const int previous = dc->stretch_mode;
    dc->stretch_mode = mode;
    return previous;
}

BOOL SetBrushOrgEx(HDC dc, int /*x*/, int /*y*/, POINT* previous) {
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = POINT{};
    }
    return TRUE;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    if (!destination || !destination->surface || !source || !source->selected || rop != SRCCOPY) {
        return FALSE;
    }
    // The surface takes edges, not extents: x 10 with width 32 becomes left 10, right 42.
    destination->surface->stretch_blt(
        *source->selected, {source_x, source_y, source_x + source_width, source_y + source_height},
        {x, y, x + width, y + height}, destination->stretch_mode);
    return TRUE;
}

BOOL DeleteDC(HDC dc) {
    delete dc;
    return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
    delete static_cast<HBITMAP>(object);
    return object ? TRUE : FALSE;
}
