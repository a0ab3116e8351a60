#pragma once
// The application object: one per process, constructed before the framework's entry point.

#include "afx/cmd_target.h"
#include "win32/types.h"

class CCommandLineInfo;
class CWnd;

class CWinApp : public CCmdTarget {
  public:
    explicit CWinApp(LPCTSTR app_name = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();

    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;

    HICON LoadIcon(UINT id) const;
    // Hands each argument of the process's command line to info.ParseParam.
    void ParseCommandLine(CCommandLineInfo& info);
    void BeginWaitCursor();
    void EndWaitCursor();
    // While the wait cursor is on, shows how much of the work under way is done: `done` of
    // `total`, in whatever unit the work is counted. Called from the thread of the windows only.
    void ShowProgress(ULONGLONG done, ULONGLONG total);
    void OnHelp();

    DECLARE_MESSAGE_MAP()

  protected:
    void SetDialogBkColor(COLORREF background = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
    BOOL Enable3dControls();
    void LoadStdProfileSettings(UINT max_recent_files = 4);

  private:
    int wait_cursor_depth_ = 0;
};

CWinApp* AfxGetApp();
void AfxEnableControlContainer();

// Holds the application's wait cursor for a scope, whatever way the scope is left.
class CWaitCursorGuard {
  public:
    explicit CWaitCursorGuard(CWinApp& app) : app_(app) { app_.BeginWaitCursor(); }
    ~CWaitCursorGuard() { app_.EndWaitCursor(); }
    CWaitCursorGuard(const CWaitCursorGuard&) = delete;
    CWaitCursorGuard& operator=(const CWaitCursorGuard&) = delete;

  private:
    CWinApp& app_;
};
