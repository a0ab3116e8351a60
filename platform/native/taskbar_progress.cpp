#include "taskbar_progress.h"

#include <shobjidl.h>

namespace native {

void show_busy_on_taskbar(HWND window, bool busy) {
    if (!window) {
        return;
    }
    // Created for each change: a run starts and ends a couple of times at most, and no pointer is
    // kept across the apartment's life. Without a taskbar (a server core, Wine without a
    // desktop) there is nothing to show, and nothing fails.
    ITaskbarList3* taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&taskbar)))) {
        return;
    }
    if (SUCCEEDED(taskbar->HrInit())) {
        taskbar->SetProgressState(window, busy ? TBPF_INDETERMINATE : TBPF_NOPROGRESS);
    }
    taskbar->Release();
}

}  // namespace native
