#pragma once
// Dialog data exchange: members to controls and back.

#include "afx/cstring.h"
#include "win32/types.h"

class CWnd;

class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
