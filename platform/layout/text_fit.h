#pragma once
// How a control grows when its text needs more room than its template gives: the template's
// rectangle holds wherever the text fits; otherwise the control widens first, so that the text
// stays on one line, then grows downwards, always within the dialog's client area and never over
// another control. Pixels, in the client area's coordinates. The same rule serves every window
// system that draws a template, each measuring text in its own font.

#include <functional>
#include <span>

namespace layout {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Box&, const Box&) = default;
};

// What a control's text needs, in the font it is drawn with.
struct TextNeed {
    int line_width = 0;  // the widest line, laid out without wrapping
    // The height the text takes when wrapped at a width.
    std::function<int(int width)> height_at;
};

struct Fit {
    Box box;
    bool fits = false;  // false when even the largest room the rule allows cuts the text
};

// The box for a control whose template gives it `own`, among `others` (the dialog's other
// controls), in a client area `client`, keeping `margin` pixels from the client area's edges and
// from the other controls.
Fit fit_text(Box own, const TextNeed& need, Box client, std::span<const Box> others, int margin);

}  // namespace layout
