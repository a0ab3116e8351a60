// The progress on the stand-in: the backend shows it, and ends it with the wait cursor.

#include "progress/progress_port.h"
#include "backend/backend.h"

namespace progress_port {

void start(HWND) {}

void show(ULONGLONG done, ULONGLONG total) {
    platform::backend().show_progress(done, total);
}

void end() {}

}  // namespace progress_port
