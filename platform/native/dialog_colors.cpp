/*
 * Holds one pair of colours for every dialog, and the brush made from them. Painting makes the
 * brush itself when no colours were set before.
 */
#include "dialog_colors.h"

namespace native {
namespace {

struct Colors {
    COLORREF background = RGB(192, 192, 192);
    COLORREF text = RGB(0, 0, 0);
    HBRUSH brush = nullptr;
};
Colors colors;

}  // namespace

void set_dialog_colors(COLORREF background, COLORREF text) {
    // The brush stays owned here, so the old one is freed before its handle is overwritten.
    if (colors.brush) {
        DeleteObject(colors.brush);
    }
    colors = {background, text, CreateSolidBrush(background)};
}

LRESULT paint_dialog_colors(HDC dc) {
    if (!colors.brush) {
        colors.brush = CreateSolidBrush(colors.background);
    }
    SetTextColor(dc, colors.text);
    SetBkColor(dc, colors.background);
    return reinterpret_cast<LRESULT>(colors.brush);
}

}  // namespace native
