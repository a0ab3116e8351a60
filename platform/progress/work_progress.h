#pragma once
// While the program works without handing control back to the window system: the framework's wait
// cursor, and beside it how much of the work is done where the desktop shows that (the taskbar
// button on Windows, the launcher's entry on Linux desktops). Called from the thread of the
// windows only.

#include "win32/types.h"

class CWinApp;

class WorkProgress {
  public:
    // The wait cursor goes on; the work is shown as begun, not yet counted.
    explicit WorkProgress(CWinApp& app);
    // The progress goes, then the wait cursor, whatever way the work ended.
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // `done` of `total`, in whatever unit the work is counted.
    void show(ULONGLONG done, ULONGLONG total);

  private:
    CWinApp& app_;
};
