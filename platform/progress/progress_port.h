#pragma once
// Where each window system shows the progress of the work: the stand-in's backends
// (backend/progress_port.cpp) and Windows' taskbar (native/progress_port.cpp).

#include "win32/types.h"

namespace progress_port {

// The work has begun; main_window is the application's main window (or null).
void start(HWND main_window);
void show(ULONGLONG done, ULONGLONG total);
void end();

}  // namespace progress_port
