// Data exchange with the backend's edits.

#include "afx/ddx.h"

#include "afx/wnd.h"
#include "backend/backend.h"

// When saving, the control's text goes into value; otherwise value goes into the control, and
// UpdateData's lock holds back the EN_CHANGE that follows.
void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    if (dx->m_bSaveAndValidate) {
        value = CString(platform::backend().item_text(window, id));
    } else {
        platform::backend().set_item_text(window, id, value.str());
    }
}
