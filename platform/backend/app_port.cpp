// The application object's requests on the stand-in: icons from the resources, the wait cursor
// through the backend.

#include "afx/port.h"
#include "backend/backend.h"
#include "win32/user.h"

namespace port {

HICON load_icon(HINSTANCE instance, UINT id) {
    return LoadIconA(instance, MAKEINTRESOURCEA(static_cast<int>(id)));
}

void show_wait_cursor(bool on) {
    platform::backend().set_wait_cursor(on);
}

bool hand_to_open_program(const std::vector<std::string>& files) {
    return platform::backend().hand_to_open_program(files);
}

void set_dialog_colors(COLORREF background, COLORREF text) {
    platform::dialog_colors() = {background, text};
}

}  // namespace port
