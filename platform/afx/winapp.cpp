#include "afx/winapp.h"

#include "backend/backend.h"
#include "win32/user.h"

namespace {
CWinApp* the_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR app_name) : m_pszAppName(app_name) {
    the_app = this;
}

CWinApp::~CWinApp() {
    if (the_app == this) {
        the_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return LoadIconA(m_hInstance, MAKEINTRESOURCEA(static_cast<int>(id)));
}

void CWinApp::BeginWaitCursor() {
    if (wait_cursor_depth_++ == 0) {
        platform::backend().set_wait_cursor(true);
    }
}

void CWinApp::EndWaitCursor() {
    if (wait_cursor_depth_ > 0 && --wait_cursor_depth_ == 0) {
        platform::backend().set_wait_cursor(false);
    }
}

void CWinApp::ShowProgress(ULONGLONG done, ULONGLONG total) {
    if (wait_cursor_depth_ > 0) {
        platform::backend().show_progress(done, total);
    }
}

// The program names no help file, so there is nothing to show.
void CWinApp::OnHelp() {}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
    platform::dialog_colors() = {background, text};
}

// Linux draws its own controls: there is nothing to switch on.
BOOL CWinApp::Enable3dControls() {
    return TRUE;
}
void CWinApp::LoadStdProfileSettings(UINT) {}
void AfxEnableControlContainer() {}

CWinApp* AfxGetApp() {
    return the_app;
}
