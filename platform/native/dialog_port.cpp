// The framework's modal dialogs on Windows' dialog manager: the template is the program's
// resource, the modal loop and its keyboard, default buttons and closing are Windows' own.

#include "afx/dialog.h"
#include "afx/port.h"
#include "afx/winapp.h"
#include "dialog_colors.h"
#include "open_program.h"
#include "password_mask.h"
#include "text_room.h"
#include "wait_cursor.h"
#include "window_link.h"

namespace {

// The dialog being created. The window is attached the moment Windows creates it, before its
// first message, so that the class sees WM_SIZE and everything else that precedes WM_INITDIALOG.
// Each modal dialog watches with a hook of its own, and a nested one (the About box over the main
// dialog) puts the outer watch back when it ends, so that every hook set is the one removed.
struct CreationWatch {
    CDialog* dialog;  // until its window is created
    HHOOK hook;
    CreationWatch* outer;
};
CreationWatch* watching = nullptr;

LRESULT CALLBACK watch_creation(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && watching && watching->dialog) {
        auto* window = reinterpret_cast<HWND>(wparam);
        watching->dialog->m_hWnd = window;
        native::attach(window, watching->dialog);
        watching->dialog = nullptr;
    }
    return CallNextHookEx(watching ? watching->hook : nullptr, code, wparam, lparam);
}

// The subclass sees every message first, WM_INITDIALOG included, and leaves the rest to the
// dialog manager, which offers them here: there is nothing more to do with them.
INT_PTR CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

}  // namespace

namespace port {

INT_PTR run_modal(CDialog& dialog, UINT template_id, HWND owner) {
    CWinApp* app = AfxGetApp();
    HINSTANCE instance = app && app->m_hInstance ? app->m_hInstance : GetModuleHandleA(nullptr);
    HWND outer = dialog.m_hWnd;
    CreationWatch watch{&dialog, nullptr, watching};
    watching = &watch;
    watch.hook = SetWindowsHookExA(WH_CBT, &watch_creation, nullptr, GetCurrentThreadId());
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(static_cast<WORD>(template_id)), owner,
                        &dialog_proc, reinterpret_cast<LPARAM>(&dialog));
    UnhookWindowsHookEx(watch.hook);
    watching = watch.outer;
    dialog.m_hWnd = outer;
    return result;
}

void end_modal(HWND window, int result) {
    ::EndDialog(window, result);
}

void prepare_dialog(HWND window) {
    native::mask_passwords_with_stars(window);
    native::fit_static_texts(window);
    native::publish_main_window(window);
}

std::optional<LRESULT> dialog_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            return native::paint_dialog_colors(reinterpret_cast<HDC>(wparam));
        case WM_DPICHANGED: {
            // Windows scales the dialog to the new DPI first; the texts, measured anew, grow from
            // there.
            const LRESULT scaled = native::call_default(window, message, wparam, lparam);
            native::refit_static_texts(window);
            return scaled;
        }
        case WM_DESTROY:
            native::forget_template_boxes(window);
            return std::nullopt;
        case WM_SETCURSOR:
            if (native::keep_wait_cursor()) {
                return TRUE;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace port
