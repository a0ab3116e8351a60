#include "kezmor_dlg.h"

#include <string>

#include "about_dlg.h"
#include "afx/handed_over.h"
#include "afx/paint_dc.h"
#include "afx/winapp.h"
#include "disclaimer.h"
#include "format.h"
#include "handed_files.h"
#include "key_file.h"
#include "passwords.h"
#include "resource.h"
#include "runtime/crt.h"
#include "runtime/secret_memory.h"
#include "select_file.h"
#include "win32/gdi.h"
#include "win32/user.h"

BEGIN_MESSAGE_MAP(CKezmorDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_EXIT, OnExit)
ON_BN_CLICKED(IDC_SELECT_FILE, OnSelectFile)
ON_EN_CHANGE(IDC_PASSWORD, OnChangePassword)
ON_EN_CHANGE(IDC_PASSWORD_AGAIN, OnChangePasswordAgain)
ON_WM_SIZE()
ON_COMMAND(ID_HELP_DIRECTIONS, OnHelpDirections)
ON_COMMAND(ID_HELP_EXIT, OnHelpExit)
ON_COMMAND(ID_HELP_TECHNICAL_INFO, OnHelpTechnicalInfo)
ON_COMMAND(ID_HELP_ABOUT, OnHelpAbout)
ON_WM_CLOSE()
ON_WM_DROPFILES()
ON_WM_COPYDATA()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CKezmorDlg::CKezmorDlg(CWnd* parent) : CDialog(IDD_KEZMOR_DIALOG, parent) {
    m_password = "";
    m_passwordAgain = "";
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

// Works in both directions: dx says whether the entries are read into the members or filled from
// them.
void CKezmorDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PASSWORD, m_password);
    DDX_Text(dx, IDC_PASSWORD_AGAIN, m_passwordAgain);
}

BOOL CKezmorDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* sys_menu = GetSystemMenu(FALSE)) {
        char about[256];
        if (LoadStringA(nullptr, IDS_ABOUTBOX, about, sizeof about) > 0) {
            sys_menu->AppendMenu(MF_SEPARATOR);
            sys_menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    const auto refuse_key_file = [this] {
        std::string message = "KEZMOR.DTA file is corrupt.\n\n";
        message += "You need a valid copy of the KEZMOR data file\n";
        message += "to use the KEZMOR program.\n";
        message += "The program will terminate when you click OK\n";
        MessageBox(message.c_str(), "Data file is Corrupt", MB_ICONWARNING);
        OnOK();
        crt::exit(1);
    };
    if (check_data_file() == -1) {
        refuse_key_file();
    }

    build_disclaimer();
    if (MessageBox(disclaimer_text.c_str(), "KEZMOR Disclaimer", MB_YESNO | MB_ICONEXCLAMATION) ==
        IDNO) {
        OnOK();
        crt::_exit(0);
    }

    count_hugekey();
    const int loaded = load_hugekey();
    if (loaded == keys::key_file_cannot_open) {
        MessageBox("open failed in load_hugekey", nullptr, MB_OK);
    } else if (loaded != keys::key_file_loaded) {
        // The key file passed its test a moment ago and has changed since: the same refusal.
        refuse_key_file();
    }

    DragAcceptFiles();
    // A handed file that cannot be chosen is told now, by its name as it was handed, not after the
    // passwords have been typed for it; the others wait their turn. Files handed over by later
    // starts while the disclaimer was up come after the program's own.
    m_handedOver.insert(m_handedOver.begin(), m_handedFiles.begin(), m_handedFiles.end());
    --m_holdHandedOver;
    JoinHandedOver();
    return TRUE;
}

void CKezmorDlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x0013
    // still counts as 0x0010. The command's id must therefore have those bits clear.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(id, lparam);
    }
}

void CKezmorDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cx_icon = GetSystemMetrics(SM_CXICON);
        const int cy_icon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const int x = (rect.right - rect.left - cx_icon + 1) / 2;
        const int y = (rect.bottom - rect.top - cy_icon + 1) / 2;
        DrawIcon(dc, x, y, m_hIcon);
    } else {
        CPaintDC dc(this);
        HBITMAP backdrop = LoadBitmapA(m_hInst, MAKEINTRESOURCEA(IDB_BACKDROP));
        HDC memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, backdrop);
        // The backdrop's 300 pixels are meant at 96 DPI: a scaled screen gets as many more.
        const int height = MulDiv(300, static_cast<int>(GetDpiForWindow(m_hWnd)), 96);
        // Scaled smoothly: the default mode drops and repeats pixels, which shows as steps along
        // the picture's edges on a scaled screen. HALFTONE wants the brush origin set after it.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, m_cx, height, memory, 0, 0, 363, 272, SRCCOPY);
        DeleteDC(memory);
        DeleteObject(backdrop);
        Default();
    }
}

HCURSOR CKezmorDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CKezmorDlg::OnExit() {
    crt::exit(0);
}

void CKezmorDlg::OnSelectFile() {
    const HandedOverHeld held(*this);
    set_magic();
    std::string password;
    if (!validate_passwords(*this, m_password, m_passwordAgain, password)) {
        return;
    }
    select_file(*this, password, m_waitingFiles, [this] { OnOK(); });
    crt::wipe(password);  // the entries keep theirs; this copy was the run's
    // Files dropped while the run worked have waited in the queue: they were refused then, as
    // every other input was.
    MSG queued;
    while (PeekMessageA(&queued, m_hWnd, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
        DragFinish(reinterpret_cast<HDROP>(queued.wParam));
    }
}

// Dropped files join those in waiting; where none waited, Select File is pressed for the first of
// them. One run at a time: while a box or a dialog of the program is open, a drop starts nothing.
void CKezmorDlg::OnDropFiles(HDROP drop) {
    const std::vector<std::string> files = dropped_files(drop);
    DragFinish(drop);
    if (!IsWindowEnabled() || files.empty()) {
        return;
    }
    const HandedOverHeld held(*this);
    const bool none_waited = m_waitingFiles.empty();
    m_waitingFiles.arrive(*this, files);
    if (none_waited && !m_waitingFiles.empty()) {
        OnSelectFile();
    }
}

// Another start of the program hands over its files (none: it only brings this one to the front).
// They join the end of the list; where a run or a box is up, or the disclaimer, they join when it
// has ended. The other start is let go at once: what comes of the files is told here.
BOOL CKezmorDlg::OnCopyData(CWnd* /*sender*/, COPYDATASTRUCT* data) {
    if (!data || data->dwData != handed_over_files_data) {
        return FALSE;
    }
    const std::vector<std::string> files = unpacked_handed_over(*data);
    ReplyMessage(TRUE);
    if (IsIconic()) {
        ShowWindow(SW_RESTORE);
    }
    ::SetForegroundWindow(::GetLastActivePopup(m_hWnd));
    m_handedOver.insert(m_handedOver.end(), files.begin(), files.end());
    JoinHandedOver();
    return TRUE;
}

// The dialog takes input again: a box or dialog that it owned has ended.
void CKezmorDlg::OnEnable(BOOL enable) {
    if (enable) {
        JoinHandedOver();
    }
}

void CKezmorDlg::JoinHandedOver() {
    if (m_holdHandedOver > 0 || !IsWindowEnabled()) {
        return;
    }
    // Files handed over while a box of arrive's is up come after those it tells of.
    ++m_holdHandedOver;
    while (!m_handedOver.empty()) {
        std::vector<std::string> files;
        files.swap(m_handedOver);
        m_waitingFiles.arrive(*this, files);
    }
    --m_holdHandedOver;
}

// Reads both entries again, not just the changed one, since the exchange covers the two together.
void CKezmorDlg::OnChangePassword() {
    UpdateData(TRUE);
}

void CKezmorDlg::OnChangePasswordAgain() {
    UpdateData(TRUE);
}

// The client width kept here is what the next paint uses.
void CKezmorDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    m_cx = cx;
    m_cy = cy;
}
