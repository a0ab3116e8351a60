/*
 * Answers the program's user32 calls from three sources: the platform backend for whatever is
 * shown or asked of the user, the resources for strings and icons, and the window's own record for
 * its system menu and enabled state. SendMessageA passes each message straight on to
 * platform::send_message, and PeekMessageA finds no queue to read. Most calls check for null
 * handles first and report failure without troubling the backend.
 */
#include "win32/user.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "backend/backend.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string title = caption ? caption : platform::application_name();
    // Must be a named local: it then lives until message_box has returned, where a temporary would
    // be gone before the box opened.
    const platform::OwnerDisabled modal(owner);
    return platform::backend().message_box(owner, text ? text : "", title, type);
}

HMENU GetSystemMenu(HWND window, BOOL /*revert*/) {
    if (!window || !window->dialog || !(window->dialog->style & WS_SYSMENU)) {
        return nullptr;
    }
    // Points into the window's record, so the caller must not free it or use it after the window
    // is gone.
    return &window->system_menu;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    if (!menu) {
        return FALSE;
    }
    // A separator's text is ignored and a null text becomes empty. The item is added before
    // window_changed, so the backend finds it in the menu.
    menu->appended.push_back({flags, id, (flags & MF_SEPARATOR) || !text ? "" : text});
    platform::backend().window_changed(menu->window);
    return TRUE;
}

HICON LoadIconA(HINSTANCE /*instance*/, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    const platform::IconGroup* group = platform::resources().icon(id);
    if (!group) {
        return nullptr;
    }
    // Icons are shared resources: one handle per id for the life of the process.
    static std::map<int, HICON__> loaded;
    // A map does not move its elements when others are added, so handles given out earlier stay
    // valid. Unknown ids have returned above and leave no entry.
    HICON__& icon = loaded[id];
    icon.id = id;
    icon.group = group;
    return &icon;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!dc || !dc->surface || !icon) {
        return FALSE;
    }
    dc->surface->draw_icon(*icon, x, y);
    return TRUE;
}

UINT GetDpiForWindow(HWND) {
    return 96;
}

int MulDiv(int number, int numerator, int denominator) {
    // The result -1 is not proof of failure: MulDiv(-1, 1, 1) gives it too.
    if (denominator == 0) {
        return -1;
    }
    // Multiplied in 64 bits, since the product of two ints may not fit in one.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    // With a positive denominator, halves round away from zero: 7 * 1 / 2 is (7 + 1) / 2 = 4, and
    // -7 gives (-7 - 1) / 2 = -4.
    const long long rounded =
        ((product < 0) != (denominator < 0) ? product - half : product + half) / denominator;
    return static_cast<int>(rounded);
}

int GetSystemMetrics(int index) {
    const SIZE size = platform::backend().icon_size();
    if (index == SM_CXICON) {
        return size.cx;
    }
    if (index == SM_CYICON) {
        return size.cy;
    }
    return 0;
}

int LoadStringA(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    const auto& strings = platform::resources().strings;
    auto it = strings.find(static_cast<int>(id));
    const std::string text = it == strings.end() ? std::string() : it->second;
    // One byte is kept for the closing zero: "Hello" with size 4 copies "Hel" and returns 3. An
    // unknown id leaves an empty text and returns 0.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return platform::send_message(window, message, wparam, lparam);
}

BOOL IsIconic(HWND window) {
    return window && platform::backend().is_iconic(window) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!window || !rect) {
        return FALSE;
    }
    *rect = platform::backend().client_rect(window);
    return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
    return window && window->disabled == 0 ? TRUE : FALSE;
}

// The backends deliver every message when it happens: none waits in a queue to be taken.
BOOL PeekMessageA(MSG*, HWND, UINT, UINT, UINT) {
    return FALSE;
}

BOOL ShowWindow(HWND window, int command) {
    if (!window) {
        return FALSE;
    }
    // Read before restoring, because the result tells how the window was: FALSE if it was
    // minimized. Commands other than SW_RESTORE change nothing.
    const BOOL was_iconic = IsIconic(window);
    if (command == SW_RESTORE) {
        platform::backend().minimize(window, false);
    }
    return was_iconic ? FALSE : TRUE;
}

BOOL SetForegroundWindow(HWND window) {
    if (!window) {
        return FALSE;
    }
    platform::backend().bring_to_front(window);
    return TRUE;
}

HWND GetLastActivePopup(HWND window) {
    return window;
}

BOOL ReplyMessage(LRESULT) {
    return FALSE;
}
