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
