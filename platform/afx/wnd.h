#pragma once
// A window of the framework: messages arrive through WindowProc and go to the class's message map,
// or to the window's default procedure.

#include "afx/cmd_target.h"
#include "afx/cstring.h"
#include "afx/menu.h"
#include "win32/shell.h"
#include "win32/types.h"
#include "win32/user.h"

class CDataExchange;

class CWnd : public CCmdTarget {
  public:
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    // The window's system menu, or null when it has none.
    CMenu* GetSystemMenu(BOOL revert);
    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;
    HICON SetIcon(HICON icon, BOOL big);
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    void DragAcceptFiles(BOOL accept = TRUE) { ::DragAcceptFiles(m_hWnd, accept); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

    DECLARE_MESSAGE_MAP()

  protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // The default procedure for the message being handled.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);

    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSysCommand(UINT id, LPARAM lparam);

  private:
    struct Message {
        UINT message = 0;
        WPARAM wparam = 0;
        LPARAM lparam = 0;
    };
    Message current_{};
    CMenu system_menu_;
};
