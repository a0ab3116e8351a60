// A framework window on a real window: subclassed, so that the message map comes first and the
// window's own procedure after it.

#include "window_link.h"

#include "afx/wnd.h"

namespace native {
namespace {

// The window carries its object and its former procedure as properties, so window_proc finds both
// from the handle alone.
constexpr char wnd_property[] = "kezmor.wnd";
constexpr char proc_property[] = "kezmor.proc";

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* wnd = static_cast<CWnd*>(GetPropA(window, wnd_property));
    if (!wnd) {
        return call_default(window, message, wparam, lparam);
    }
    // The last message a window receives. The former procedure must run while its property is
    // still there; then the subclass is undone and both properties are removed. The object's
    // WindowProc does not see this message.
    if (message == WM_NCDESTROY) {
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
    // Set before the procedure is swapped, so that window_proc finds the object from its first
    // message.
    SetPropA(window, wnd_property, wnd);
    const LONG_PTR previous =
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_proc));
    SetPropA(window, proc_property, reinterpret_cast<HANDLE>(previous));
}

LRESULT call_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Without a stored procedure the message falls to Windows' default handling.
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, proc_property));
    return previous ? CallWindowProcA(previous, window, message, wparam, lparam)
                    : DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace native
