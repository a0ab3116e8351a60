// A small dialog program of the tests' own that exercises the framework stand-in the way the
// program does: boxes from handlers, edits read through data exchange, the open-file dialog, a
// nested modal dialog, painting, and every way of ending.

#include <cstdio>
#include <string>

#include "afx/ddx.h"
#include "afx/dialog.h"
#include "afx/paint_dc.h"
#include "afx/winapp.h"
#include "resources/resources.h"
#include "runtime/crt.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// Builds a small program around one main dialog whose handlers exercise the framework, so that
// tests can drive it and check what it did. The dialogs, menu, bitmap, icon and string go into the
// platform's resource tables during static initialisation, before InitInstance opens the dialog
// that needs them. The edits feed m_first and m_second through data exchange, and the buttons and
// menu commands show those members, open further dialogs or end the process. OnSize passes the
// client width to OnPaint and OnShow through m_cx.
constexpr int IDD_PROBE = 500;
constexpr int IDD_NESTED = 501;
constexpr int IDC_FIRST = 10, IDC_SECOND = 11;
// The tests' scripts name controls and commands by these numbers, as in "click 20" or "menu 600",
// so a changed value breaks them.
constexpr int IDC_SHOW = 20, IDC_OPEN = 21, IDC_NESTED = 22, IDC_QUIT = 23, IDC_CLEAR = 24;
constexpr int ID_MENU_HELLO = 600, ID_MENU_FAST_QUIT = 601, ID_MENU_LENGTHS = 602;
constexpr int IDB_PICTURE = 700, IDI_PROBE = 701;

// A 2 x 1 picture: one red pixel, one blue, rows padded to four bytes.
const std::uint8_t picture[] = {
    40, 0, 0,   0, 2,   0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
    0,  0, 0,   0, 0,   0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // header, 2 colours
    0,  0, 255, 0, 255, 0, 0, 0,                                      // red, blue
    0,  1, 0,   0};

const bool registered = [] {
    using platform::ControlKind;
    auto& r = platform::resources();
    platform::DialogTemplate probe;
    probe.id = IDD_PROBE;
    probe.cx = 200;
    probe.cy = 100;
    probe.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    probe.caption = "Probe";
    probe.font = "MS Sans Serif";
    probe.point_size = 8;
    // The key under which the menu bar is stored in r.menus below; the string with the same number
    // lives in a table of its own.
    probe.menu = 1;
    probe.controls = {
        {IDC_FIRST, ControlKind::edit, "", 5, 5, 60, 12, WS_TABSTOP, 0},
        {IDC_SECOND, ControlKind::edit, "", 5, 20, 60, 12, WS_TABSTOP, 0},
        {IDC_SHOW, ControlKind::button, "Show", 80, 5, 40, 14, WS_TABSTOP, 0},
        {IDC_OPEN, ControlKind::button, "Open", 80, 20, 40, 14, WS_TABSTOP, 0},
        {IDC_NESTED, ControlKind::button, "Nested", 80, 35, 40, 14, WS_TABSTOP, 0},
        {IDC_QUIT, ControlKind::button, "Quit", 80, 50, 40, 14, WS_TABSTOP, 0},
        {IDC_CLEAR, ControlKind::button, "Clear", 80, 65, 40, 14, WS_TABSTOP, 0},
    };
    r.dialogs[IDD_PROBE] = probe;
    platform::DialogTemplate nested;
    nested.id = IDD_NESTED;
    nested.cx = 100;
    nested.cy = 40;
    nested.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    nested.caption = "Nested";
    // As the default button, OK is what Enter presses in this dialog, which then ends with IDOK,
    // 1.
    nested.controls = {
        {IDOK, ControlKind::button, "OK", 10, 10, 30, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0}};
    r.dialogs[IDD_NESTED] = nested;
    r.menus[1] = {{{"&Probe",
                    0,
                    {{"Hello", ID_MENU_HELLO, {}},
                     {"Fast quit", ID_MENU_FAST_QUIT, {}},
                     {"Lengths", ID_MENU_LENGTHS, {}}}}}};
    r.bitmaps[IDB_PICTURE] = picture;
    r.icons[IDI_PROBE] = {};
    r.strings[1] = "&About probe...";
    return true;
}();

class CNestedDlg : public CDialog {
  public:
    CNestedDlg() : CDialog(IDD_NESTED) {}
};

class CProbeDlg : public CDialog {
  public:
    CProbeDlg() : CDialog(IDD_PROBE) {}
    CString m_first, m_second;
    int m_changes = 0;
    int m_cx = 0;

  protected:
    // Runs in both directions: UpdateData(TRUE) copies the edits into the members,
    // UpdateData(FALSE) the members into the edits.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_FIRST, m_first);
        DDX_Text(dx, IDC_SECOND, m_second);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        char about[64];
        // FALSE asks for a copy of the system menu that may be changed. If there is no menu or the
        // string does not load, neither the separator nor the item is added.
        if (CMenu* menu = GetSystemMenu(FALSE);
            menu && LoadStringA(nullptr, 1, about, sizeof about) > 0) {
            menu->AppendMenu(MF_SEPARATOR);
            // The identifier stays below 0xF000, where the system's own commands begin, and its
            // low four bits are zero because WM_SYSCOMMAND uses them internally.
            menu->AppendMenu(MF_STRING, 0x0010, about);
        }
        SetIcon(AfxGetApp()->LoadIcon(IDI_PROBE), TRUE);
        return TRUE;
    }
    // One change in either edit refreshes both members, so OnShow can use them without an exchange
    // of its own.
    void OnChange() {
        ++m_changes;
        UpdateData(TRUE);
    }
    void OnShow() {
        const std::string text = std::string(m_first) + "|" + std::string(m_second) + "|" +
                                 std::to_string(m_changes) + "|" + std::to_string(m_cx);
        MessageBox(text.c_str(), "Show", MB_OK);
    }
    void OnOpen() {
        char file[64] = {};
        OPENFILENAMEA request{};
        request.hwndOwner = m_hWnd;
        // The filter is a list of name and pattern pairs ended by an empty string; the literal's
        // implicit terminator supplies the second of the two closing zeros.
        request.lpstrFilter = "Everything\0*.*\0";
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.lpstrTitle = "Pick";
        if (GetOpenFileNameA(&request)) {
            // Reached only when a file was chosen, as a cancelled dialog returns zero. With no
            // caption given, the tests see "kezmor" as the title.
            MessageBox(file, nullptr, MB_YESNO);
        }
    }
    void OnNested() {
        CNestedDlg nested;
        const INT_PTR result = nested.DoModal();
        MessageBox(std::to_string(result).c_str(), "Nested ended", MB_OK);
    }
    // exit does not return, so DoModal never gives a result and InitInstance prints nothing; the
    // status is 4.
    void OnQuit() {
        crt::fprintf(stderr, "quitting %d", 4);
        crt::exit(4);
    }
    void OnFastQuit() { crt::_exit(5); }
    void OnClear() {
        m_first = "";
        m_second = "";
        UpdateData(FALSE);
    }
    // The members' lengths in bytes, which a text shown in a box would hide behind a zero byte.
    void OnLengths() {
        const std::string text =
            std::to_string(m_first.GetLength()) + "|" + std::to_string(m_second.GetLength());
        MessageBox(text.c_str(), "Lengths", MB_OK);
    }
    // Calls the global function, not the dialog's member, so that the box has no owner.
    void OnHello() { ::MessageBoxA(nullptr, "hello", nullptr, MB_ICONINFORMATION); }
    void OnSize(UINT type, int cx, int cy) {
        CDialog::OnSize(type, cx, cy);
        m_cx = cx;
    }
    void OnPaint() {
        // Constructing the paint DC begins the painting and validates the window; without it
        // WM_PAINT would keep coming.
        CPaintDC dc(this);
        HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(IDB_PICTURE));
        HDC memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, bitmap);
        StretchBlt(dc, 0, 0, m_cx, 10, memory, 0, 0, 2, 1, SRCCOPY);
        // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
ON_EN_CHANGE(IDC_FIRST, OnChange)
ON_EN_CHANGE(IDC_SECOND, OnChange)
ON_BN_CLICKED(IDC_SHOW, OnShow)
ON_BN_CLICKED(IDC_OPEN, OnOpen)
ON_BN_CLICKED(IDC_NESTED, OnNested)
ON_BN_CLICKED(IDC_QUIT, OnQuit)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_COMMAND(ID_MENU_HELLO, OnHello)
ON_COMMAND(ID_MENU_FAST_QUIT, OnFastQuit)
ON_COMMAND(ID_MENU_LENGTHS, OnLengths)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        CProbeDlg dialog;
        m_pMainWnd = &dialog;
        const INT_PTR result = dialog.DoModal();
        crt::fprintf(stdout, "DoModal gave %d", static_cast<int>(result));
        // FALSE ends the program without entering the message loop, since the modal dialog has
        // already run its own.
        return FALSE;
    }
};

CProbeApp the_app;

}  // namespace
