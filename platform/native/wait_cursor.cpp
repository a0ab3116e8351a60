/*
 * Switching the cursor sets one flag, which decides whether a later WM_SETCURSOR puts the
 * hourglass back.
 */
#include "wait_cursor.h"

#include "win32/types.h"

namespace native {
namespace {
bool waiting = false;
}

void show_wait_cursor(bool on) {
    waiting = on;
    SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

bool keep_wait_cursor() {
    if (waiting) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    return waiting;
}

}  // namespace native
