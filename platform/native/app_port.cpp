// The application object's requests on Windows: icons from the executable's resources, Windows'
// own wait cursor, the dialogs' colours.

#include "afx/port.h"
#include "dialog_colors.h"
#include "wait_cursor.h"
#include "win32/user.h"

namespace port {

HICON load_icon(HINSTANCE instance, UINT id) {
    return ::LoadIconA(instance ? instance : GetModuleHandleA(nullptr),
                       MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

void show_wait_cursor(bool on) {
    native::show_wait_cursor(on);
}

void set_dialog_colors(COLORREF background, COLORREF text) {
    native::set_dialog_colors(background, text);
}

}  // namespace port
