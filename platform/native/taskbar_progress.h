#pragma once
// The taskbar button of the program's main window shows that a run is under way, as Windows
// programs do. The program does not count its progress for anyone, so the button shows Windows'
// indeterminate progress for as long as the wait cursor is on.

#include "win32/types.h"

namespace native {

void show_busy_on_taskbar(HWND window, bool busy);

}  // namespace native
