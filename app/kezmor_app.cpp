#include "kezmor_app.h"

#include "kezmor_dlg.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CKezmorApp, CWinApp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

// No name of its own: the framework takes it from the executable's file name.
CKezmorApp::CKezmorApp() : CWinApp(nullptr) {}

CKezmorApp theApp;

BOOL CKezmorApp::InitInstance() {
    AfxEnableControlContainer();
    SetDialogBkColor(RGB(198, 200, 173), RGB(0, 0, 0));
    LoadStdProfileSettings(4);
    Enable3dControls();

    CKezmorDlg dlg;
    dlg.m_hInst = m_hInstance;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}
