#include "afx/dialog.h"

#include "afx/winapp.h"
#include "backend/backend.h"

namespace {

// The class procedure of the framework's windows: the message goes to the window's message map.
LRESULT framework_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return window->wnd ? window->wnd->WindowProc(message, wparam, lparam) : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
    const platform::DialogTemplate* dialog =
        platform::resources().dialog(static_cast<int>(template_id_));
    if (!dialog) {
        return -1;
    }
    // Without a parent, a dialog is owned by the application's main window (when that is another).
    CWnd* owner = parent_;
    if (!owner) {
        CWinApp* app = AfxGetApp();
        owner = app && app->m_pMainWnd != this ? app->m_pMainWnd : nullptr;
    }
    HWND__ window;
    window.procedure = &framework_window_procedure;
    window.wnd = this;
    window.dialog = dialog;
    window.owner = owner ? owner->GetSafeHwnd() : nullptr;
    window.system_menu.window = &window;
    HWND outer = m_hWnd;
    m_hWnd = &window;
    const platform::OwnerDisabled modal(window.owner);
    const INT_PTR result = platform::backend().run_modal(&window);
    m_hWnd = outer;
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    if (!m_hWnd || m_hWnd->ended) {
        return;
    }
    m_hWnd->ended = true;
    m_hWnd->result = result;
    platform::backend().end_modal(m_hWnd);
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_CLOSE:
            return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        case WM_SETICON: {
            HICON icon = reinterpret_cast<HICON>(lparam);
            HICON& slot = wparam == ICON_BIG ? m_hWnd->big_icon : m_hWnd->small_icon;
            HICON previous = slot;
            slot = icon;
            platform::backend().window_changed(m_hWnd);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_SYSCOMMAND:
            switch (wparam & 0xFFF0) {
                case SC_CLOSE:
                    return SendMessage(WM_CLOSE);
                case SC_MINIMIZE:
                    platform::backend().minimize(m_hWnd, true);
                    return 0;
                case SC_RESTORE:
                    platform::backend().minimize(m_hWnd, false);
                    return 0;
                default:
                    return 0;
            }
        default:
            return CWnd::DefWindowProc(message, wparam, lparam);
    }
}
