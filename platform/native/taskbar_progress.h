#pragma once
// The taskbar button of the program's main window shows how far a run has got, as Windows
// programs do: Windows' indeterminate progress from the moment the wait cursor goes on, and the
// part of the work that is done as soon as the work is counted. One taskbar object serves from
// the start of the wait cursor to its end; it belongs to the apartment of the thread of the
// windows, which alone calls these.

#include <cstdint>

#include "win32/types.h"

namespace native {

void start_taskbar_progress(HWND window);
// Shows `done` of `total`; nothing before the start or after the end.
void show_taskbar_progress(std::uint64_t done, std::uint64_t total);
void end_taskbar_progress();

}  // namespace native
