// A dialog program of the tests' own on the framework classes over Windows' own dialog manager
// (the real program's port), which drives itself and writes what it saw: commands from buttons
// and the menu bar to their handlers, the window messages the program handles, Enter and Esc as
// the dialog manager turns them into commands, data exchange with the edits, boxes from handlers,
// and modal dialogs opened from handlers of other modal dialogs.
//
// The main dialog, like the program's, has no owner, so nothing tells when its loop idles: its
// script runs in one handler of a message it posts itself, with the buttons' own clicks (BM_CLICK,
// sent), and ends with keys posted to its loop. The boxes and dialogs above it are answered by
// popup_driver.h.

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <utility>

#include "afx/ddx.h"
#include "afx/dialog.h"
#include "afx/paint_dc.h"
#include "afx/winapp.h"
#include "popup_driver.h"
#include "probe_ids.h"
#include "transcript.h"

namespace probe {
namespace {

constexpr UINT WM_RUN_SCRIPT = WM_APP;

// A message map's entry for a message that the framework has no macro for.
#define ON_PROBE_MESSAGE(message, thunk) AFX_MSGMAP_ENTRY{message, 0, 0, thunk},

std::string message_name(UINT message) {
    switch (message) {
        case WM_GETMINMAXINFO:
            return "WM_GETMINMAXINFO";
        case WM_NCCREATE:
            return "WM_NCCREATE";
        case WM_CREATE:
            return "WM_CREATE";
        case WM_SETFONT:
            return "WM_SETFONT";
        case WM_INITDIALOG:
            return "WM_INITDIALOG";
        default:
            return std::to_string(message);
    }
}

std::string item_text(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string client_width_matches(HWND window, int cx) {
    RECT client{};
    GetClientRect(window, &client);
    return yes_no(cx > 0 && cx == client.right - client.left);
}

LRESULT loop_idles(CCmdTarget&, WPARAM source, LPARAM popup) {
    if (source == MSGF_DIALOGBOX) {
        popup_idles(reinterpret_cast<HWND>(popup));
    }
    return 0;
}

// What every dialog of the probe tells: the first message its class saw, the sizes before
// WM_INITDIALOG, and whether WM_INITDIALOG came with the dialog's own parameter on its own window.
class CProbeDialog : public CDialog {
  public:
    CProbeDialog(UINT template_id, std::string name, CWnd* parent)
        : CDialog(template_id, parent), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    DECLARE_MESSAGE_MAP()

  protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (!seen_first_) {
            seen_first_ = true;
            say(name_ + ": first message " + message_name(message) + ", m_hWnd " +
                (m_hWnd && IsWindow(m_hWnd) ? "set" : "not set"));
        }
        if (message == WM_INITDIALOG) {
            own_parameter_ = lparam == reinterpret_cast<LPARAM>(static_cast<CDialog*>(this));
        }
        return CDialog::WindowProc(message, wparam, lparam);
    }

    BOOL OnInitDialog() override {
        name_window(m_hWnd, name_);
        window_ = m_hWnd;
        char caption[64] = {};
        GetWindowTextA(m_hWnd, caption, sizeof caption);
        say(name_ + ": OnInitDialog with its own parameter " + yes_no(own_parameter_) +
            ", caption \"" + caption + "\", owner " + window_name(GetWindow(m_hWnd, GW_OWNER)) +
            ", " + std::to_string(sizes_) + " WM_SIZE before it, width right " +
            client_width_matches(m_hWnd, cx_));
        return CDialog::OnInitDialog();
    }

    void OnSize(UINT type, int cx, int cy) {
        CDialog::OnSize(type, cx, cy);
        ++sizes_;
        cx_ = cx;
    }

    // Whether the dialog's m_hWnd is still the window it was given.
    const char* own_window() const { return yes_no(m_hWnd && m_hWnd == window_); }

    int cx_ = 0;

  private:
    std::string name_;
    bool seen_first_ = false;
    bool own_parameter_ = false;
    int sizes_ = 0;
    HWND window_ = nullptr;
};

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
ON_WM_SIZE()
ON_PROBE_MESSAGE(WM_ENTERIDLE, &loop_idles)
END_MESSAGE_MAP()

// Opened from the main dialog (its buttons and its system menu) and from itself: Done is its
// default button, Other and Deeper are not.
class CNestedDlg : public CProbeDialog {
  public:
    CNestedDlg(std::string name, CWnd* parent)
        : CProbeDialog(IDD_NESTED, std::move(name), parent) {}

    DECLARE_MESSAGE_MAP()

  protected:
    void OnDone() {
        say(name() + ": OnDone");
        EndDialog(IDC_DONE);
    }
    void OnOther() {
        say(name() + ": OnOther");
        EndDialog(IDC_OTHER);
    }
    void OnDeeper() {
        CNestedDlg deeper("deeper", this);
        const INT_PTR result = deeper.DoModal();
        say("deeper: DoModal gave " + std::to_string(result) + ", its m_hWnd afterwards " +
            (deeper.m_hWnd ? "set" : "null") + "; " + name() + " keeps its window " + own_window());
    }
    void OnCancel() override {
        say(name() + ": OnCancel");
        CDialog::OnCancel();
    }
    void OnSysCommand(UINT id, LPARAM lparam) {
        say(name() + ": OnSysCommand " + std::to_string(id));
        CDialog::OnSysCommand(id, lparam);
    }
    void OnClose() {
        say(name() + ": OnClose");
        CWnd::OnClose();
    }
};

BEGIN_MESSAGE_MAP(CNestedDlg, CProbeDialog)
ON_BN_CLICKED(IDC_DONE, OnDone)
ON_BN_CLICKED(IDC_OTHER, OnOther)
ON_BN_CLICKED(IDC_DEEPER, OnDeeper)
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

LRESULT run_script(CCmdTarget& target, WPARAM, LPARAM);

class CMainDlg : public CProbeDialog {
  public:
    CMainDlg() : CProbeDialog(IDD_MAIN, "main", nullptr) {}

    CString m_first = "alpha";
    CString m_second = "beta";
    int m_changes = 0;

    void RunScript();

    DECLARE_MESSAGE_MAP()

  protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_FIRST, m_first);
        DDX_Text(dx, IDC_SECOND, m_second);
    }

    BOOL OnInitDialog() override {
        CProbeDialog::OnInitDialog();
        say("main: edits after UpdateData(FALSE) \"" + item_text(m_hWnd, IDC_FIRST) + "\" \"" +
            item_text(m_hWnd, IDC_SECOND) + "\", notifications " + std::to_string(m_changes));

        char about[64] = {};
        if (CMenu* menu = GetSystemMenu(FALSE);
            menu && LoadStringA(AfxGetApp()->m_hInstance, IDS_ABOUT, about, sizeof about) > 0) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUT, about);
        }
        char system_item[64] = {};
        GetMenuStringA(::GetSystemMenu(m_hWnd, FALSE), IDM_ABOUT, system_item, sizeof system_item,
                       MF_BYCOMMAND);
        char hello[64] = {};
        char app[64] = {};
        GetMenuStringA(GetMenu(m_hWnd), ID_MENU_HELLO, hello, sizeof hello, MF_BYCOMMAND);
        GetMenuStringA(GetMenu(m_hWnd), ID_MENU_APP, app, sizeof app, MF_BYCOMMAND);
        say(std::string("main: system menu \"") + system_item + "\", menu bar \"" + hello +
            "\" \"" + app + "\"");

        icon_ = AfxGetApp()->LoadIcon(IDI_PROBE);
        SetIcon(icon_, TRUE);
        say(std::string("main: icon from the resources ") + yes_no(icon_ != nullptr));
        PostMessageA(m_hWnd, WM_RUN_SCRIPT, 0, 0);
        return TRUE;
    }

    void OnChange() {
        ++m_changes;
        UpdateData(TRUE);
    }

    void OnShow() {
        const std::string text = std::string(m_first) + "|" + std::string(m_second);
        const int answer = MessageBox(text.c_str(), "Show", MB_OK);
        say("main: OnShow: the box gave " + std::to_string(answer));
    }

    void OnAsk() {
        const int answer = MessageBox("Go on?", "Ask", MB_YESNO | MB_ICONQUESTION);
        say("main: OnAsk: the box gave " + std::to_string(answer));
    }

    void OnClear() {
        m_first = "";
        m_second = "";
        UpdateData(FALSE);
        say("main: OnClear: edits \"" + item_text(m_hWnd, IDC_FIRST) + "\" \"" +
            item_text(m_hWnd, IDC_SECOND) + "\", notifications " + std::to_string(m_changes));
    }

    void OnNested() { RunNested(); }

    void RunNested() {
        CNestedDlg nested("nested " + std::to_string(++nested_), nullptr);
        const INT_PTR result = nested.DoModal();
        say(nested.name() + ": DoModal gave " + std::to_string(result) +
            ", its m_hWnd afterwards " + (nested.m_hWnd ? "set" : "null") +
            "; main keeps its window " + own_window());
    }

    void OnHello() {
        const int answer = MessageBox("hello", nullptr, MB_ICONINFORMATION);
        say("main: OnHello: the box gave " + std::to_string(answer));
    }

    void OnSysCommand(UINT id, LPARAM lparam) {
        say("main: OnSysCommand " + std::to_string(id));
        if ((id & 0xFFF0) == IDM_ABOUT) {
            RunNested();
        } else {
            CDialog::OnSysCommand(id, lparam);
        }
    }

    void OnPaint() {
        CPaintDC dc(this);
        HBITMAP picture =
            LoadBitmapA(AfxGetApp()->m_hInstance, MAKEINTRESOURCEA(static_cast<WORD>(IDB_PICTURE)));
        BITMAP size{};
        if (picture && GetObjectA(picture, sizeof size, &size) == sizeof size) {
            picture_ = std::to_string(size.bmWidth) + " x " + std::to_string(size.bmHeight);
        }
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, picture);
        StretchBlt(dc, 0, 0, cx_, 10, memory, 0, 0, 2, 1, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(picture);
        ++paints_;
    }

    HCURSOR OnQueryDragIcon() { return icon_; }

    void OnDropFiles(HDROP drop) {
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        char first[MAX_PATH] = {};
        DragQueryFileA(drop, 0, first, MAX_PATH);
        DragFinish(drop);
        say("main: OnDropFiles: " + std::to_string(count) + " files, the first " + first +
            ", the window enabled " + yes_no(IsWindowEnabled()));
    }

    void OnOK() override {
        say("main: OnOK");
        // What the edits hold reaches the members through OnOK's own exchange.
        m_first = "(not read)";
        m_second = "(not read)";
        CDialog::OnOK();
    }

  private:
    void Click(int id) { ::SendMessageA(GetDlgItem(m_hWnd, id), BM_CLICK, 0, 0); }
    // Sent, or posted as Explorer posts it.
    void DropFiles(bool posted);

    int nested_ = 0;
    int paints_ = 0;
    std::string picture_ = "none";
    HICON icon_ = nullptr;
};

BEGIN_MESSAGE_MAP(CMainDlg, CProbeDialog)
ON_EN_CHANGE(IDC_FIRST, OnChange)
ON_EN_CHANGE(IDC_SECOND, OnChange)
ON_BN_CLICKED(IDC_SHOW, OnShow)
ON_BN_CLICKED(IDC_ASK, OnAsk)
ON_BN_CLICKED(IDC_NESTED, OnNested)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_COMMAND(ID_MENU_HELLO, OnHello)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_DROPFILES()
ON_PROBE_MESSAGE(WM_RUN_SCRIPT, &run_script)
END_MESSAGE_MAP()

LRESULT run_script(CCmdTarget& target, WPARAM, LPARAM) {
    static_cast<CMainDlg&>(target).RunScript();
    return 0;
}

// Two files, dropped as Explorer drops them (the names in the ANSI code page).
void CMainDlg::DropFiles(bool posted) {
    const char files[] = "C:\\DROPPED.TXT\0C:\\SECOND.TXT\0";
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof files);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    std::memcpy(drop + 1, files, sizeof files);
    GlobalUnlock(memory);
    if (posted) {
        PostMessageA(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    } else {
        ::SendMessageA(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }
}

void CMainDlg::RunScript() {
    say("main: the script starts");
    expect_box({press(VK_RETURN)});
    Click(IDC_SHOW);

    SetDlgItemTextA(m_hWnd, IDC_FIRST, "gamma");
    say("main: text set from outside: m_first \"" + std::string(m_first) + "\", notifications " +
        std::to_string(m_changes));
    Click(IDC_CLEAR);

    expect_box({command(IDNO)});
    Click(IDC_ASK);

    // The menu bar's commands come as WM_COMMAND with no control; one that the dialog's map lacks
    // goes to the application's.
    expect_box({press(VK_RETURN)});
    ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(ID_MENU_HELLO, 0), 0);
    ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(ID_MENU_APP, 0), 0);

    DropFiles(false);
    const auto dragged = reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_QUERYDRAGICON, 0, 0));
    const auto big = reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, ICON_BIG, 0));
    say(std::string("main: WM_QUERYDRAGICON gives the icon that SetIcon set ") +
        yes_no(dragged && dragged == icon_ && big == icon_));
    const int paints = paints_;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
    say(std::string("main: UpdateWindow painted through OnPaint ") + yes_no(paints_ > paints) +
        ", the picture " + picture_);
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    say("main: resized, width right " + client_width_matches(m_hWnd, cx_));

    // A dialog opened from the outer one's handler, which opens another from its own; while it is
    // open, the outer dialog takes no input, and a drop finds it disabled.
    expect_dialog("nested 1", {click(IDC_DEEPER), [this](HWND) { DropFiles(true); },
                               press_in(IDC_NOTE, VK_RETURN)});
    expect_dialog("deeper", {press(VK_ESCAPE)});
    Click(IDC_NESTED);
    // And after them, more dialogs and a box from the outer dialog's handlers.
    expect_dialog("nested 2", {press_in(IDC_OTHER, VK_RETURN)});
    ::SendMessageA(m_hWnd, WM_SYSCOMMAND, IDM_ABOUT, 0);
    expect_dialog("nested 3", {system_command(SC_CLOSE)});
    Click(IDC_NESTED);
    expect_box({press(VK_RETURN)});
    Click(IDC_SHOW);

    // Typed into the edits, then Enter in the password entry, which the dialog manager makes
    // IDOK: there is no default button.
    for (const auto& [id, text] : {std::pair{IDC_FIRST, "delta"}, std::pair{IDC_SECOND, "pw"}}) {
        HWND edit = GetDlgItem(m_hWnd, id);
        PostMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        for (const char c : std::string(text)) {
            PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
        }
    }
    PostMessageA(GetDlgItem(m_hWnd, IDC_SECOND), WM_KEYDOWN, VK_RETURN, 1);
    say("main: the script ends");
}

class CProbeApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        // The transcript's lines end in "\n" alone, as on Linux.
        _setmode(_fileno(stdout), _O_BINARY);
        CMainDlg dialog;
        m_pMainWnd = &dialog;
        const INT_PTR result = dialog.DoModal();
        say("main: DoModal gave " + std::to_string(result) + ", m_first \"" +
            std::string(dialog.m_first) + "\", m_second \"" + std::string(dialog.m_second) +
            "\", notifications " + std::to_string(dialog.m_changes) + ", its m_hWnd afterwards " +
            (dialog.m_hWnd ? "set" : "null"));
        say_what_never_came();
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()

  protected:
    void OnAppCommand() { say("app: OnAppCommand"); }
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
ON_COMMAND(ID_MENU_APP, OnAppCommand)
END_MESSAGE_MAP()

CProbeApp the_app;

}  // namespace
}  // namespace probe
