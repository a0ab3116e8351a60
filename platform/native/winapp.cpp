// The application object on Windows.

#include "afx/winapp.h"

#include "afx/wnd.h"
#include "dialog_colors.h"
#include "taskbar_progress.h"
#include "wait_cursor.h"

namespace {
// The application object constructed last, or null before it exists and after it is destroyed.
CWinApp* the_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR app_name) : m_pszAppName(app_name) {
    the_app = this;
}

CWinApp::~CWinApp() {
    // An object that has since been replaced must not clear its successor's registration.
    if (the_app == this) {
        the_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT id) const {
    HINSTANCE instance = m_hInstance ? m_hInstance : GetModuleHandleA(nullptr);
    return ::LoadIconA(instance, MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

void CWinApp::BeginWaitCursor() {
    // Waits nest: the step from 0 to 1 turns the cursor and the progress on, and the step back to
    // 0 turns them off, so inner pairs change nothing visible.
    if (wait_cursor_depth_++ == 0) {
        native::show_wait_cursor(true);
        native::start_taskbar_progress(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
    }
}

void CWinApp::EndWaitCursor() {
    // A surplus call at depth 0 is ignored, so the depth cannot become negative and spoil the next
    // wait.
    if (wait_cursor_depth_ > 0 && --wait_cursor_depth_ == 0) {
        native::show_wait_cursor(false);
        native::end_taskbar_progress();
    }
}

void CWinApp::ShowProgress(ULONGLONG done, ULONGLONG total) {
    // Counts reported outside a wait are dropped.
    if (wait_cursor_depth_ > 0) {
        native::show_taskbar_progress(done, total);
    }
}

// The program names no help file, so there is nothing to show.
void CWinApp::OnHelp() {}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
    native::set_dialog_colors(background, text);
}

// Windows draws its controls in three dimensions by itself.
BOOL CWinApp::Enable3dControls() {
    return TRUE;
}
void CWinApp::LoadStdProfileSettings(UINT) {}
void AfxEnableControlContainer() {}

CWinApp* AfxGetApp() {
    return the_app;
}
