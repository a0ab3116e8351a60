#include "kezmor_app.h"

#include "afx/handed_over.h"
#include "handed_files.h"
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

    CKezmorCommandLine command_line;
    ParseCommandLine(command_line);
    // One Kezmor per user and desktop: a second start hands its files to the one that is open and
    // ends there, with no disclaimer and no window.
    if (AfxHandToOpenProgram(command_line.m_files)) {
        return FALSE;
    }

    CKezmorDlg dlg;
    dlg.m_hInst = m_hInstance;
    dlg.m_handedFiles = command_line.m_files;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}
