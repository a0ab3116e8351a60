#pragma once
// Ties a framework window to its Windows window: the window is subclassed, so that every message
// goes through the class's message map first and the dialog manager's own procedure after it.

#include "win32/types.h"

class CWnd;

namespace native {

// Subclasses window for wnd; from now on its messages reach wnd->WindowProc.
void attach(HWND window, CWnd* wnd);

// The procedure the window had before it was attached, which does what the map leaves undone.
LRESULT call_default(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace native
