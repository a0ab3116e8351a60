#include "text_fit.h"

#include <algorithm>

namespace layout {
namespace {

bool share_rows(const Box& a, const Box& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

bool share_columns(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right;
}

}  // namespace

Fit fit_text(Box own, const TextNeed& need, Box client, std::span<const Box> others, int margin) {
    const auto holds = [&need](const Box& box) {
        return need.height_at(box.width()) <= box.height();
    };
    if (holds(own)) {
        return {own, true};
    }
    // Wider, as far as the text's one line needs, up to the client area's edge or the nearest
    // control beside it; never narrower than the template.
    int right_limit = client.right - margin;
    for (const Box& other : others) {
        if (share_rows(other, own) && other.left >= own.right) {
            right_limit = std::min(right_limit, other.left - margin);
        }
    }
    Box wider = own;
    wider.right = std::max(own.right, std::min(right_limit, own.left + need.line_width));
    if (holds(wider)) {
        return {wider, true};
    }
    // Then taller, at that width, down to the client area's edge or the nearest control below.
    int bottom_limit = client.bottom - margin;
    for (const Box& other : others) {
        if (share_columns(other, wider) && other.top >= own.bottom) {
            bottom_limit = std::min(bottom_limit, other.top - margin);
        }
    }
    Box taller = wider;
    taller.bottom =
        std::max(own.bottom, std::min(bottom_limit, own.top + need.height_at(wider.width())));
    return {taller, holds(taller)};
}

}  // namespace layout
