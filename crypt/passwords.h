#pragma once
// The password rules that every press of Select File applies before a file is chosen.

#include <string>

#include "afx/cstring.h"
#include "afx/wnd.h"

// True when the two entries may be used, with password set to their bytes in the Windows code
// page; otherwise one box owned by the dialog has said why, and the entries are cleared where the
// rules say so (the dialog's edits with them).
bool validate_passwords(CWnd& dialog, CString& m_password, CString& m_passwordAgain,
                        std::string& password);
