// The progress on Windows: the main window's taskbar button.

#include "progress/progress_port.h"
#include "taskbar_progress.h"

namespace progress_port {

void start(HWND main_window) {
    native::start_taskbar_progress(main_window);
}

void show(ULONGLONG done, ULONGLONG total) {
    native::show_taskbar_progress(done, total);
}

void end() {
    native::end_taskbar_progress();
}

}  // namespace progress_port
