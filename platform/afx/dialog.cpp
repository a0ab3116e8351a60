// CDialog on either port: the owner, the ending and the commands are the framework's; the modal
// loop and the dialog manager's defaults are the port's.

#include "afx/dialog.h"

#include "afx/port.h"
#include "afx/winapp.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
    // Without a parent, a dialog is owned by the application's main window (when that is another).
    CWnd* owner = parent_;
    if (!owner) {
        CWinApp* app = AfxGetApp();
        owner = app && app->m_pMainWnd != this ? app->m_pMainWnd : nullptr;
    }
    return port::run_modal(*this, template_id_, owner ? owner->GetSafeHwnd() : nullptr);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    if (m_hWnd) {
        port::end_modal(m_hWnd, result);
    }
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        port::prepare_dialog(m_hWnd);
        return OnInitDialog();
    }
    if (const std::optional<LRESULT> answer =
            port::dialog_default(m_hWnd, message, wparam, lparam)) {
        return *answer;
    }
    return CWnd::DefWindowProc(message, wparam, lparam);
}
