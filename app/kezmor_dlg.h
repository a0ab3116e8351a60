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
    // Files handed over by later starts of the program, kept while the dialog cannot take them:
    // before it is initialised, while a run or a box of its own is up.
    std::vector<std::string> m_handedOver;
    int m_holdHandedOver = 1;  // > 0 while they are kept; the first hold ends with OnInitDialog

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
    BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
    void OnEnable(BOOL enable);
    void OnChangePassword();
    void OnChangePasswordAgain();
    void OnSize(UINT type, int cx, int cy);
    void OnHelpDirections();
    void OnHelpExit();
    void OnHelpTechnicalInfo();
    void OnHelpAbout();

  private:
    // Handed-over files join those in waiting (WaitingFiles::arrive tells of them) once the dialog
    // can take them.
    void JoinHandedOver();
    // While the dialog works with files of its own, those handed over are kept; they join when it
    // is done.
    class HandedOverHeld {
      public:
        explicit HandedOverHeld(CKezmorDlg& dialog) : dialog_(dialog) {
            ++dialog_.m_holdHandedOver;
        }
        ~HandedOverHeld() {
            --dialog_.m_holdHandedOver;
            dialog_.JoinHandedOver();
        }
        HandedOverHeld(const HandedOverHeld&) = delete;
        HandedOverHeld& operator=(const HandedOverHeld&) = delete;

      private:
        CKezmorDlg& dialog_;
    };
};
