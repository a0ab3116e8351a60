// The application object's requests on Windows: icons from the executable's resources, Windows'
// own wait cursor with the taskbar's progress, the dialogs' colours.

#include "afx/port.h"
#include "dialog_colors.h"
#include "taskbar_progress.h"
#include "wait_cursor.h"
#include "win32/user.h"

namespace port {

HICON load_icon(HINSTANCE instance, UINT id) {
    return ::LoadIconA(instance ? instance : GetModuleHandleA(nullptr),
                       MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

void show_wait_cursor(bool on, HWND main_window) {
    native::show_wait_cursor(on);
    if (on) {
        native::start_taskbar_progress(main_window);
    } else {
        native::end_taskbar_progress();
    }
}

void show_progress(ULONGLONG done, ULONGLONG total) {
    native::show_taskbar_progress(done, total);
}

void set_dialog_colors(COLORREF background, COLORREF text) {
    native::set_dialog_colors(background, text);
}

}  // namespace port
