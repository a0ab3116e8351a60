#pragma once
// The About box: defined entirely by its template; OK and Esc end it.

#include "afx/dialog.h"

class CAboutDlg : public CDialog {
  public:
    CAboutDlg();

    DECLARE_MESSAGE_MAP()

  protected:
    void DoDataExchange(CDataExchange* dx) override;
};
