#include "taskbar_progress.h"

#include <shobjidl.h>

#include "taskbar_value.h"

namespace native {
namespace {

// The button that shows the wait cursor's progress, while there is one.
struct Button {
    HWND window = nullptr;
    ITaskbarList3* taskbar = nullptr;
    bool counted = false;  // showing a value, no longer Windows' indeterminate progress
};
Button button;

}  // namespace

void start_taskbar_progress(HWND window) {
    if (!window || button.taskbar) {
        return;
    }
    // Without a taskbar (a server core, Wine without a desktop) there is nothing to show, and
    // nothing fails.
    ITaskbarList3* taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&taskbar)))) {
        return;
    }
    if (FAILED(taskbar->HrInit())) {
        taskbar->Release();
        return;
    }
    // Busy, for as long as the work has not been counted.
    taskbar->SetProgressState(window, TBPF_INDETERMINATE);
    button = {window, taskbar, false};
}

void show_taskbar_progress(std::uint64_t done, std::uint64_t total) {
    const std::optional<TaskbarValue> value = taskbar_value(done, total);
    if (!button.taskbar || !value) {
        return;
    }
    if (!button.counted) {
        button.taskbar->SetProgressState(button.window, TBPF_NORMAL);
        button.counted = true;
    }
    button.taskbar->SetProgressValue(button.window, value->completed, value->total);
}

void end_taskbar_progress() {
    if (!button.taskbar) {
        return;
    }
    button.taskbar->SetProgressState(button.window, TBPF_NOPROGRESS);
    button.taskbar->Release();
    button = {};
}

}  // namespace native
