// Data exchange with real edit controls, through the A calls: in UTF-8, the code page the
// program's manifest asks for. The password rules then turn a password into the system's ANSI code
// page, as in files made by the program before.

#include "afx/ddx.h"

#include <string>

#include "afx/wnd.h"
#include "runtime/secret_memory.h"

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND dialog = dx->m_pDlgWnd->GetSafeHwnd();
    if (dx->m_bSaveAndValidate) {
        HWND control = GetDlgItem(dialog, id);
        const int length = control ? GetWindowTextLengthA(control) : 0;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        const UINT got = GetDlgItemTextA(dialog, id, text.data(), length + 1);
        text.resize(got);
        value = CString(text);
        crt::wipe(text);
    } else {
        SetDlgItemTextA(dialog, id, value);
    }
}
