/*
 * Copies bitmaps and icon images pixel by pixel into 32-bit QImages; icon_image picks one image of
 * an icon's group, and to_icon gathers them all.
 */
#include "images.h"

#include <QPixmap>

namespace qtbackend {

QImage to_image(const HBITMAP__& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            // Format_RGB32 expects the top byte to be 0xFF, so it is set here.
            row[x] = 0xFF000000u | bitmap.pixel(x, y);
        }
    }
    return image;
}

QImage to_image(const platform::IconImage& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < icon.width; ++x) {
            const auto at = static_cast<size_t>(y * icon.width + x);
            // A set mask entry makes the pixel fully transparent. Otherwise the low four bits of
            // its value, 0 to 15, choose an opaque palette colour.
            row[x] = icon.mask[at] ? 0u : 0xFF000000u | icon.palette[icon.pixels[at] & 0xF];
        }
    }
    return image;
}

QImage icon_image(const HICON__& icon, int size) {
    if (!icon.group || icon.group->images.empty()) {
        return {};
    }
    for (const auto& image : icon.group->images) {
        // Only the width is compared, and the first match wins.
        if (image.width == size) {
            return to_image(image);
        }
    }
    // The fallback is not scaled, so its size may differ from the one asked for.
    return to_image(icon.group->images.front());
}

QIcon to_icon(const HICON__& icon) {
    QIcon result;
    if (icon.group) {
        for (const auto& image : icon.group->images) {
            result.addPixmap(QPixmap::fromImage(to_image(image)));
        }
    }
    return result;
}

}  // namespace qtbackend
