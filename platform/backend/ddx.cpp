// Data exchange with the backend's edits.

#include "afx/ddx.h"

#include "afx/wnd.h"
#include "backend/backend.h"
#include "runtime/secret_memory.h"

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    if (dx->m_bSaveAndValidate) {
        std::string text = platform::backend().item_text(window, id);
        value = CString(text);
        crt::wipe(text);
    } else {
        platform::backend().set_item_text(window, id, value.str());
    }
}
