// The application object on either port.

#include "afx/winapp.h"

#include "afx/port.h"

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
    return port::load_icon(m_hInstance, id);
}

void CWinApp::BeginWaitCursor() {
    if (wait_cursor_depth_++ == 0) {
        port::show_wait_cursor(true);
    }
}

void CWinApp::EndWaitCursor() {
    if (wait_cursor_depth_ > 0 && --wait_cursor_depth_ == 0) {
        port::show_wait_cursor(false);
    }
}

// The program names no help file, so there is nothing to show.
void CWinApp::OnHelp() {}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
    port::set_dialog_colors(background, text);
}

// The backends and Windows draw their controls in three dimensions by themselves: there is
// nothing to switch on.
BOOL CWinApp::Enable3dControls() {
    return TRUE;
}
void CWinApp::LoadStdProfileSettings(UINT) {}
void AfxEnableControlContainer() {}

CWinApp* AfxGetApp() {
    return the_app;
}
