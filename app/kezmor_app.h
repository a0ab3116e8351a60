#pragma once
// The application object: its InitInstance runs the main dialog, and the program lives as long as
// that dialog.

#include "afx/winapp.h"

class CKezmorApp : public CWinApp {
  public:
    CKezmorApp();
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CKezmorApp theApp;
