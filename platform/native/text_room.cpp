#include "text_room.h"

#include <cstdint>
#include <string>
#include <vector>

#include "layout/text_fit.h"

namespace native {
namespace {

// A height no control reaches: what a text needs at a width at which one of its words is cut.
constexpr int cut_height = 1 << 20;

// The template's rectangle of a static, kept with it as four 16-bit values, and the DPI that the
// dialog was made at, kept with the dialog.
constexpr wchar_t template_box_property[] = L"Kezmor.TemplateBox";
constexpr wchar_t template_dpi_property[] = L"Kezmor.TemplateDpi";

HANDLE packed(const layout::Box& box) {
    const auto part = [](int value, int shift) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(value)) << shift;
    };
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(
        part(box.left, 0) | part(box.top, 16) | part(box.right, 32) | part(box.bottom, 48)));
}

layout::Box unpacked(HANDLE value) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
    const auto part = [bits](int shift) {
        return static_cast<int>(static_cast<std::int16_t>((bits >> shift) & 0xFFFF));
    };
    return {part(0), part(16), part(32), part(48)};
}

bool is_static_text(HWND control) {
    wchar_t class_name[16] = {};
    GetClassNameW(control, class_name, 16);
    if (lstrcmpiW(class_name, L"Static") != 0) {
        return false;
    }
    switch (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            return true;
        default:
            return false;
    }
}

layout::Box box_in_client(HWND control, HWND dialog) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::wstring window_text(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text's extent in the control's own font, laid out as the static lays it out: in one line,
// or wrapped at a width (whose box may come out wider, when a word does not fit it).
RECT text_extent(HWND control, const std::wstring& text, UINT layout_flags, int width) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | layout_flags;
    if (style & SS_NOPREFIX) {
        flags |= DT_NOPREFIX;
    }
    HDC dc = GetDC(control);
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ before = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT extent{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, flags);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return extent;
}

// What the control's text needs of its window's rectangle: its extent and the control's frame.
layout::TextNeed text_need(HWND control, std::wstring text) {
    RECT outer{};
    RECT inner{};
    GetWindowRect(control, &outer);
    GetClientRect(control, &inner);
    const int frame_x = (outer.right - outer.left) - inner.right;
    const int frame_y = (outer.bottom - outer.top) - inner.bottom;
    const LONG type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    const bool one_line = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
    const RECT line = text_extent(control, text, DT_SINGLELINE, 0);
    layout::TextNeed need;
    need.line_width = static_cast<int>(line.right - line.left) + frame_x;
    need.height_at = [control, text = std::move(text), frame_x, frame_y, one_line,
                      line](int width) {
        const int room = width - frame_x;
        const RECT extent = one_line ? line : text_extent(control, text, DT_WORDBREAK, room);
        if (extent.right - extent.left > room) {
            return cut_height;
        }
        return static_cast<int>(extent.bottom - extent.top) + frame_y;
    };
    return need;
}

std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

void place(HWND control, const layout::Box& box) {
    SetWindowPos(control, nullptr, box.left, box.top, box.width(), box.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each static text in turn, from the box it has (its template's), among the others as they stand:
// a static grown before it is in its way as grown.
void fit_all(HWND dialog) {
    RECT client_rect{};
    GetClientRect(dialog, &client_rect);
    const layout::Box client{0, 0, client_rect.right, client_rect.bottom};
    // A few dialog units from the edges and from the other controls, as templates leave them.
    RECT spacing{0, 0, 2, 0};
    MapDialogRect(dialog, &spacing);
    const int margin = spacing.right;

    const std::vector<HWND> controls = controls_of(dialog);
    for (HWND control : controls) {
        if (!is_static_text(control)) {
            continue;
        }
        std::wstring text = window_text(control);
        if (text.empty()) {
            continue;
        }
        std::vector<layout::Box> others;
        for (HWND other : controls) {
            if (other != control) {
                others.push_back(box_in_client(other, dialog));
            }
        }
        const layout::Fit fit =
            layout::fit_text(box_in_client(control, dialog), text_need(control, std::move(text)),
                             client, others, margin);
        place(control, fit.box);
    }
}

}  // namespace

void fit_static_texts(HWND dialog) {
    for (HWND control : controls_of(dialog)) {
        if (is_static_text(control)) {
            SetPropW(control, template_box_property, packed(box_in_client(control, dialog)));
        }
    }
    SetPropW(dialog, template_dpi_property,
             reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(GetDpiForWindow(dialog))));
    fit_all(dialog);
}

void refit_static_texts(HWND dialog) {
    const int made_at =
        static_cast<int>(reinterpret_cast<std::intptr_t>(GetPropW(dialog, template_dpi_property)));
    if (made_at <= 0) {
        return;
    }
    // Every static back in its template's box at the new DPI first, so that none is in another's
    // way by the room it took at the old one.
    const int dpi = static_cast<int>(GetDpiForWindow(dialog));
    for (HWND control : controls_of(dialog)) {
        if (is_static_text(control)) {
            const layout::Box kept = unpacked(GetPropW(control, template_box_property));
            place(control, {MulDiv(kept.left, dpi, made_at), MulDiv(kept.top, dpi, made_at),
                            MulDiv(kept.right, dpi, made_at), MulDiv(kept.bottom, dpi, made_at)});
        }
    }
    fit_all(dialog);
}

void forget_template_boxes(HWND dialog) {
    for (HWND control : controls_of(dialog)) {
        RemovePropW(control, template_box_property);
    }
    RemovePropW(dialog, template_dpi_property);
}

}  // namespace native
