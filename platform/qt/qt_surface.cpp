#include "qt_surface.h"

#include "images.h"

namespace qtbackend {

void QtSurface::stretch_blt(const HBITMAP__& bitmap, RECT source, RECT destination) {
    // The default stretching mode drops or repeats pixels; it does not smooth them.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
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
