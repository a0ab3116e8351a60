// CWnd on a real window: the message map first, then the window's own procedure.

#include "afx/wnd.h"

#include "afx/ddx.h"
#include "afx/winapp.h"
#include "module.h"
#include "window_link.h"

namespace native {
namespace {

constexpr char wnd_property[] = "kezmor.wnd";
constexpr char proc_property[] = "kezmor.proc";

// The window whose controls' notifications are held back. The depth counts nested locks, and the
// window is forgotten when the last one is released.
struct Lockout {
    HWND window = nullptr;
    int depth = 0;
};
Lockout lockout;

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* wnd = static_cast<CWnd*>(GetPropA(window, wnd_property));
    // Once the properties are gone there is no object to ask, so the message takes the default
    // path.
    if (!wnd) {
        return call_default(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        // The former procedure finishes its own cleanup first, because call_default finds it
        // through a property that is removed just below.
        const LRESULT result = call_default(window, message, wparam, lparam);
        SetWindowLongPtrA(window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(GetPropA(window, proc_property)));
        RemovePropA(window, wnd_property);
        RemovePropA(window, proc_property);
        return result;
    }
    return wnd->WindowProc(message, wparam, lparam);
}

}  // namespace

void attach(HWND window, CWnd* wnd) {
    SetPropA(window, wnd_property, wnd);
    // The call returns the procedure it replaces, which call_default needs for whatever the class
    // leaves unhandled.
    const LONG_PTR previous =
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_proc));
    SetPropA(window, proc_property, reinterpret_cast<HANDLE>(previous));
}

LRESULT call_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, proc_property));
    return previous ? CallWindowProcA(previous, window, message, wparam, lparam)
                    : DefWindowProcA(window, message, wparam, lparam);
}

bool notifications_locked(HWND window) {
    return lockout.depth > 0 && lockout.window == window;
}

void lock_notifications(HWND window, bool lock) {
    if (lock) {
        lockout.window = window;
        ++lockout.depth;
    } else if (lockout.depth > 0 && --lockout.depth == 0) {
        lockout.window = nullptr;
    }
}

}  // namespace native

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // A handler can cause further messages to this same window before it returns. Saving the outer
    // message and restoring it on each return keeps Default() working on the right one afterwards.
    const Message outer = current_;
    current_ = {message, wparam, lparam};
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        // The low word is the id and the high word the notification code: 0x030003E9 gives id 1001
        // and code 0x0300.
        const UINT id = LOWORD(wparam);
        const UINT code = HIWORD(wparam);
        // Only a control's notification carries a window handle in lparam; menu and accelerator
        // commands have zero there and are never held back.
        const bool from_control = lparam != 0;
        if (from_control && native::notifications_locked(m_hWnd)) {
            current_ = outer;
            return 0;
        }
        // The window's own map is asked first, then the application's, then the former procedure.
        // A command handled by either map answers 0.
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
    // Passes on the message as it arrived, not the arguments a handler was given, so it is
    // meaningful only while a handler runs.
    return DefWindowProc(current_.message, current_.wparam, current_.lparam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // An object without a window answers 0 to everything.
    return m_hWnd ? native::call_default(m_hWnd, message, wparam, lparam) : 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // A box without a caption carries the application's name, not Windows' "Error".
    return ::MessageBoxA(m_hWnd, text, caption ? caption : native::application_name().c_str(),
                         type);
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    // The result points at a member, so a later call changes what earlier callers hold. When
    // revert is TRUE Windows resets the menu and returns null, and so does this.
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
    // WM_SETICON answers with the icon that was set before, or null.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
    if (!m_hWnd) {
        return FALSE;
    }
    CDataExchange dx(this, save_and_validate);
    // Writing an edit's text makes it notify its parent at once; the lock makes WindowProc swallow
    // that, so handlers do not run halfway through the exchange.
    native::lock_notifications(m_hWnd, true);
    DoDataExchange(&dx);
    native::lock_notifications(m_hWnd, false);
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
