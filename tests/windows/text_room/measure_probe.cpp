// Linked into a build of the real program (kezmor-measured.exe): hooks of the program's own
// thread see each dialog as the dialog manager has made its controls from the template (before
// WM_INITDIALOG) and as the program has made it ready (after it). Afterwards every static text is
// measured with DrawText in the control's own font, as the static draws it, and what was found is
// written on the standard output. The hooks then drive the program on: Yes to the disclaimer, the
// About box from the Help menu, OK, and the main dialog closed.
//
// A line a static: `DIALOG "TEXT" VERDICT WxH in WxH` (what the text needs, what the control
// gives it), after a line `DIALOG dpi N` with the window's DPI. The verdict is "fits" (in the
// template's rectangle, kept) or "fits grown" (in a control grown beyond it), or a fault: "cut",
// "outside" the dialog, "overlaps" another control, "moved" (the template held the text, yet the
// control changed).

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "resource.h"

namespace {

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::wstring text_of(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::string utf8(const std::wstring& text) {
    std::string bytes(text.size() * 3 + 1, '\0');
    bytes.resize(static_cast<std::size_t>(
                     WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr)) -
                 1);
    return bytes;
}

bool is_static_text(HWND control) {
    wchar_t class_name[16] = {};
    GetClassNameW(control, class_name, 16);
    const LONG type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    return lstrcmpiW(class_name, L"Static") == 0 &&
           (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

RECT rect_in(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The static's text wrapped at its own width, as the static draws it (DT_WORDBREAK, tabs
// expanded, & as a prefix unless SS_NOPREFIX), in the font the static was given.
SIZE wrapped_extent(HWND control, const std::wstring& text, int width) {
    UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) {
        flags |= DT_NOPREFIX;
    }
    HDC dc = GetDC(control);
    HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT extent{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &extent, flags);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return {extent.right - extent.left, extent.bottom - extent.top};
}

// The statics' rectangles as the template made them, by control, until the dialog is measured.
std::map<HWND, RECT> template_rects;

std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

void measure(HWND dialog, const std::string& name) {
    say(name + " dpi " + std::to_string(GetDpiForWindow(dialog)));
    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<HWND> controls = controls_of(dialog);
    for (HWND control : controls) {
        if (!is_static_text(control)) {
            continue;
        }
        const std::wstring text = text_of(control);
        RECT room{};
        GetClientRect(control, &room);
        const SIZE needs = wrapped_extent(control, text, room.right);
        const RECT own = rect_in(dialog, control);
        const RECT made = template_rects[control];
        const bool kept = EqualRect(&made, &own);
        // What the text needs in the template's own rectangle, which the static had before.
        const SIZE needs_made = wrapped_extent(control, text, made.right - made.left);
        const bool made_holds =
            needs_made.cx <= made.right - made.left && needs_made.cy <= made.bottom - made.top;
        std::string verdict = needs.cx <= room.right && needs.cy <= room.bottom
                                  ? (kept ? "fits" : "fits grown")
                                  : "cut";
        if (made_holds && !kept) {
            verdict = "moved";
        }
        if (own.left < 0 || own.top < 0 || own.right > client.right || own.bottom > client.bottom) {
            verdict = "outside";
        }
        for (HWND other : controls) {
            const RECT theirs = rect_in(dialog, other);
            RECT common{};
            if (other != control && IntersectRect(&common, &own, &theirs)) {
                verdict = "overlaps \"" + utf8(text_of(other)) + "\"";
            }
        }
        say(name + " \"" + utf8(text) + "\" " + verdict + " " + std::to_string(needs.cx) + "x" +
            std::to_string(needs.cy) + " in " + std::to_string(room.right) + "x" +
            std::to_string(room.bottom));
    }
}

void on_dialog(HWND dialog) {
    const std::wstring caption = text_of(dialog);
    if (caption == L"KEZMOR Disclaimer") {
        PostMessageW(dialog, WM_COMMAND, IDYES, 0);
    } else if (caption == L"About Kezmor") {
        measure(dialog, "about");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        PostMessageW(GetWindow(dialog, GW_OWNER), WM_CLOSE, 0, 0);
    } else if (caption.starts_with(L"Kezmor")) {
        measure(dialog, "main");
        PostMessageW(dialog, WM_COMMAND, ID_HELP_ABOUT, 0);
    } else {
        say("unexpected dialog \"" + utf8(caption) + "\"");
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

LRESULT CALLBACK before_message(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (sent->message == WM_INITDIALOG) {
            for (HWND control : controls_of(sent->hwnd)) {
                if (is_static_text(control)) {
                    template_rects[control] = rect_in(sent->hwnd, control);
                }
            }
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK after_message(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        if (sent->message == WM_INITDIALOG) {
            on_dialog(sent->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Set while the program starts, on its one thread, before its first window.
const HHOOK hook_before =
    SetWindowsHookExW(WH_CALLWNDPROC, &before_message, nullptr, GetCurrentThreadId());
const HHOOK hook_after =
    SetWindowsHookExW(WH_CALLWNDPROCRET, &after_message, nullptr, GetCurrentThreadId());

}  // namespace
