#include "qt_surface.h"

#include "images.h"
#include "win32/gdi.h"

namespace qtbackend {

void QtSurface::stretch_blt(const HBITMAP__& bitmap, RECT source, RECT destination, int mode) {
    // HALFTONE averages the pixels, as a smooth scaling does; the other modes drop or repeat them.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, mode == HALFTONE);
    painter_.drawImage(
        QRect(destination.left, destination.top, destination.right - destination.left,
              destination.bottom - destination.top),
        to_image(bitmap),
        QRect(source.left, source.top, source.right - source.left, source.bottom - source.top));
}

void QtSurface::draw_icon(const HICON__& icon, int x, int y) {
    painter_.drawImage(QPoint(x, y), icon_image(icon, 32));
}

}  // namespace qtbackend
