#pragma once
// The main dialog: two password entries, Select File and Exit, the Help menu, a painted backdrop.

#include <string>
#include <vector>

#include "afx/ddx.h"
#include "afx/dialog.h"
#include "waiting_files.h"

class CKezmorDlg : public CDialog {
  public:
    explicit CKezmorDlg(CWnd* parent = nullptr);

    HINSTANCE m_hInst = nullptr;
    int m_cx = 0;
    int m_cy = 0;
    CString m_password;
    CString m_passwordAgain;
    HICON m_hIcon = nullptr;
    // The files the program was started with, and those that wait their turn in the open-file
    // dialog.
    std::vector<std::string> m_handedFiles;
    WaitingFiles m_waitingFiles;

    DECLARE_MESSAGE_MAP()

  protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT id, LPARAM lparam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnExit();
    void OnSelectFile();
    void OnDropFiles(HDROP drop);
    void OnChangePassword();
    void OnChangePasswordAgain();
    void OnSize(UINT type, int cx, int cy);
    void OnHelpDirections();
    void OnHelpExit();
    void OnHelpTechnicalInfo();
    void OnHelpAbout();
};
