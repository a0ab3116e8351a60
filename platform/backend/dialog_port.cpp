// The framework's modal dialogs on the stand-in: the window is the dialog's record, its modal loop
// the backend's, and the defaults of Windows' dialog manager are imitated here.

#include "afx/dialog.h"
#include "afx/port.h"
#include "backend/backend.h"
#include "backend/dialog_manager.h"

namespace {

// The class procedure of the framework's windows: the message goes to the window's message map.
LRESULT framework_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A window with no framework object behind it answers 0 to everything.
    return window->wnd ? window->wnd->WindowProc(message, wparam, lparam) : 0;
}

}  // namespace

namespace port {

INT_PTR run_modal(CDialog& dialog, UINT template_id, HWND owner) {
    const platform::DialogTemplate* dialog_template =
        platform::resources().dialog(static_cast<int>(template_id));
    if (!dialog_template) {
        return -1;
    }
    // The window's record lives on this stack frame, so its handle is good only until run_modal
    // returns and must not be kept beyond that.
    HWND__ window;
    window.procedure = &framework_window_procedure;
    window.wnd = &dialog;
    window.dialog = dialog_template;
    window.owner = owner;
    window.system_menu.window = &window;
    HWND outer = dialog.m_hWnd;
    // Set before the loop starts, since the dialog's handlers reach their window through m_hWnd
    // from the first message on.
    dialog.m_hWnd = &window;
    // Counts the owner as disabled until this function returns; the count lets several modal boxes
    // over one owner nest.
    const platform::OwnerDisabled modal(window.owner);
    const INT_PTR result = platform::backend().run_modal(&window);
    dialog.m_hWnd = outer;
    return result;
}

void end_modal(HWND window, int result) {
    // The first result wins: after IDOK, a late IDCANCEL changes nothing and the backend is not
    // told twice.
    if (window->ended) {
        return;
    }
    window->ended = true;
    // The result is stored before the backend is told, so that its loop can return it.
    window->result = result;
    platform::backend().end_modal(window);
}

void prepare_dialog(HWND /*window*/) {}

std::optional<LRESULT> dialog_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE:
            // Closing becomes the Cancel command, sent with lparam 0 so that WindowProc does not
            // take it for a control's notification.
            return SendMessageA(window, WM_COMMAND, MAKEWPARAM(platform::escape_command, 0), 0);
        case WM_SETICON: {
            HICON icon = reinterpret_cast<HICON>(lparam);
            HICON& slot = wparam == ICON_BIG ? window->big_icon : window->small_icon;
            // The icon that was there before is the answer, which CWnd::SetIcon returns to its
            // caller.
            HICON previous = slot;
            slot = icon;
            platform::backend().window_changed(window);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command for itself, so 0xF063 must still
            // count as SC_CLOSE, 0xF060.
            switch (wparam & 0xFFF0) {
                case SC_CLOSE:
                    // Goes through WM_CLOSE rather than straight to Cancel, so that a class
                    // handling WM_CLOSE gets its say first.
                    return SendMessageA(window, WM_CLOSE, 0, 0);
                case SC_MINIMIZE:
                    platform::backend().minimize(window, true);
                    return 0;
                case SC_RESTORE:
                    platform::backend().minimize(window, false);
                    return 0;
                default:
                    return 0;
            }
        default:
            return std::nullopt;
    }
}

}  // namespace port
