#include "afx/paint_dc.h"

#include <map>

#include "afx/wnd.h"

namespace {
// Each paint context's PAINTSTRUCT, which Windows needs back at EndPaint.
std::map<const CPaintDC*, PAINTSTRUCT>& paints() {
    static std::map<const CPaintDC*, PAINTSTRUCT> open;
    return open;
}
}  // namespace

CPaintDC::CPaintDC(CWnd* window) : window_(window->GetSafeHwnd()) {
    m_hDC = BeginPaint(window_, &paints()[this]);
}

CPaintDC::~CPaintDC() {
    EndPaint(window_, &paints()[this]);
    paints().erase(this);
}
