// Painting on the backend's windows.

#include "afx/paint_dc.h"

#include "afx/wnd.h"
#include "backend/backend.h"

// The constructor begins the paint and the destructor ends it, then frees the context record, so
// the handle must not outlive this object.
CPaintDC::CPaintDC(CWnd* window) : window_(window->GetSafeHwnd()) {
    m_hDC = new HDC__{platform::backend().begin_paint(window_), nullptr};
}

CPaintDC::~CPaintDC() {
    platform::backend().end_paint(window_);
    delete m_hDC;
}
