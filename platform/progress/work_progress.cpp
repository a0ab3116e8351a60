/*
 * Ties the wait cursor and the progress display to one object's lifetime; the destructor undoes
 * the constructor's steps in reverse order.
 */
#include "progress/work_progress.h"

#include "afx/winapp.h"
#include "afx/wnd.h"
#include "progress/progress_port.h"

WorkProgress::WorkProgress(CWinApp& app) : app_(app) {
    app_.BeginWaitCursor();
    progress_port::start(app_.m_pMainWnd ? app_.m_pMainWnd->GetSafeHwnd() : nullptr);
}

WorkProgress::~WorkProgress() {
    progress_port::end();
    app_.EndWaitCursor();
}

void WorkProgress::show(ULONGLONG done, ULONGLONG total) {
    progress_port::show(done, total);
}
