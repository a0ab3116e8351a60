// The framework's windows on Windows: what a class leaves undone goes to the window's own
// procedure, and the controls' notifications are held back while the framework writes them.

#include "afx/port.h"
#include "module.h"
#include "win32/user.h"
#include "window_link.h"

namespace {

struct Lockout {
    HWND window = nullptr;
    int depth = 0;
};
Lockout lockout;

}  // namespace

namespace port {

LRESULT default_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return native::call_default(window, message, wparam, lparam);
}

int message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A box without a caption carries the application's name, not Windows' "Error".
    return ::MessageBoxA(owner, text, caption ? caption : native::application_name().c_str(), type);
}

bool notifications_locked(HWND window) {
    return lockout.depth > 0 && lockout.window == window;
}

void lock_notifications(HWND window, bool lock) {
    if (lock) {
        lockout.window = window;
        ++lockout.depth;
    } else if (lockout.depth > 0 && --lockout.depth == 0) {
        lockout.window = nullptr;
    }
}

}  // namespace port
