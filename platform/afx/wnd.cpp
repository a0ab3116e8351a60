// CWnd on either port: the message map first, then the window system's default procedure.

#include "afx/wnd.h"

#include "afx/ddx.h"
#include "afx/port.h"
#include "afx/winapp.h"
#include "win32/user.h"

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // The outer message is kept and put back on each return, because a handler may send this
    // window another message. Without that, a later Default() in the outer handler would pass on
    // the inner message's parameters.
    const Message outer = current_;
    current_ = {message, wparam, lparam};
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wparam);
        const UINT code = HIWORD(wparam);
        // While the framework writes the controls itself, their notifications are not delivered.
        const bool from_control = lparam != 0;
        // An lparam of 0 marks a command that no control sent, such as the Cancel that a closing
        // dialog sends itself, so it gets through even while the lock is held.
        if (from_control && port::notifications_locked(m_hWnd)) {
            current_ = outer;
            return 0;
        }
        // A command is offered to the window's own map, then to the application's, and only then
        // to the default procedure. The result stays 0 when either map takes it.
        if (!OnCmdMsg(id, code)) {
            CWinApp* app = AfxGetApp();
            if (!app || !app->OnCmdMsg(id, code)) {
                result = DefWindowProc(message, wparam, lparam);
            }
        }
    } else if (const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0)) {
        result = entry->thunk(*this, wparam, lparam);
    } else {
        result = DefWindowProc(message, wparam, lparam);
    }
    current_ = outer;
    return result;
}

LRESULT CWnd::Default() {
    return DefWindowProc(current_.message, current_.wparam, current_.lparam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // Without a window there is nobody to ask, so the answer is 0.
    return m_hWnd ? port::default_procedure(m_hWnd, message, wparam, lparam) : 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return port::message_box(m_hWnd, text, caption, type);
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    // The menu object is a member of the window: the caller must not delete the pointer, and a
    // further call refills the same object.
    system_menu_.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
    return system_menu_.m_hMenu ? &system_menu_ : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return ::SendMessageA(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
    // FALSE means that there is no window to exchange with; DoDataExchange is not called then.
    if (!m_hWnd) {
        return FALSE;
    }
    CDataExchange dx(this, save_and_validate);
    // The lock spans the whole exchange: an edit answers a new text with EN_CHANGE, and its
    // handler would otherwise run while only some of the controls are written. WindowProc drops
    // those notifications.
    port::lock_notifications(m_hWnd, true);
    DoDataExchange(&dx);
    port::lock_notifications(m_hWnd, false);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange* /*dx*/) {}

void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
