// The framework's windows on the stand-in: a message that a class leaves undone is done with, and
// the controls' notifications are held back on the window's own record.

#include "afx/port.h"
#include "backend/backend.h"
#include "win32/user.h"

namespace port {

LRESULT default_procedure(HWND /*window*/, UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/) {
    return 0;
}

int message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

bool notifications_locked(HWND window) {
    return window && window->notify_lockout > 0;
}

void lock_notifications(HWND window, bool lock) {
    window->notify_lockout += lock ? 1 : -1;
}

}  // namespace port
