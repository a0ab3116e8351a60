#pragma once
// A modal dialog built from a template resource.

#include "afx/wnd.h"

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr)
        : template_id_(template_id), parent_(parent) {}

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);

    DECLARE_MESSAGE_MAP()

  protected:
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog manager's defaults: WM_INITDIALOG, Close as Cancel, the system commands.
    LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    UINT template_id_;
    CWnd* parent_;
};
