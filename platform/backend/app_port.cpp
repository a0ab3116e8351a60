// The application object's requests on the stand-in: icons from the resources, the wait cursor
// and the progress through the backend.

#include "afx/port.h"
#include "backend/backend.h"
#include "win32/user.h"

namespace port {

HICON load_icon(HINSTANCE instance, UINT id) {
    return LoadIconA(instance, MAKEINTRESOURCEA(static_cast<int>(id)));
}

void show_wait_cursor(bool on, HWND /*main_window*/) {
    platform::backend().set_wait_cursor(on);
}

void show_progress(ULONGLONG done, ULONGLONG total) {
    platform::backend().show_progress(done, total);
}

void set_dialog_colors(COLORREF background, COLORREF text) {
    platform::dialog_colors() = {background, text};
}

}  // namespace port
