#pragma once
// Paint device contexts drawing with a QPainter, for the length of one paint event.

#include <QPainter>

#include "backend/window.h"

namespace qtbackend {

class QtSurface final : public platform::PaintSurface {
  public:
    explicit QtSurface(QPainter& painter) : painter_(painter) {}
    // The surface of the paint event being handled, if any.
    static inline QtSurface* current = nullptr;

    void stretch_blt(const HBITMAP__& bitmap, RECT source, RECT destination, int mode) override;
    void draw_icon(const HICON__& icon, int x, int y) override;

  private:
    QPainter& painter_;
};

}  // namespace qtbackend
