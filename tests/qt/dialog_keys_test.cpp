// Enter and Esc in a dialog on the real Qt widgets give the commands that Windows' dialog manager
// gives: the rules of backend/dialog_manager, whatever Qt's own buttons would do with the key.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <ostream>
#include <string>
#include <vector>

#include "afx/dialog.h"
#include "backend/dialog_manager.h"
#include "qt_backend.h"
#include "resources/resources.h"
#include "widget_driver.h"

namespace {

constexpr int IDD_DEFAULT_ELSEWHERE = 800;  // the default button is not OK
constexpr int IDD_NO_DEFAULT = 801;         // no button says it is the default
constexpr int IDC_EDIT = 10;
constexpr int IDC_DEFAULT = 20, IDC_OTHER = 21, IDC_CHECK = 22;
// A button control that is not a push button: Qt shows it as one, the dialog manager does not
// take it for one.
constexpr DWORD BS_CHECKBOX = 0x2;

void register_templates() {
    using platform::ControlKind;
    platform::DialogTemplate dialog;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.font = "MS Sans Serif";
    dialog.id = IDD_DEFAULT_ELSEWHERE;
    dialog.caption = "Default elsewhere";
    dialog.controls = {
        {IDC_EDIT, ControlKind::edit, "", 5, 5, 60, 12, WS_TABSTOP, 0},
        {IDOK, ControlKind::button, "OK", 80, 5, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {IDC_OTHER, ControlKind::button, "Other", 80, 20, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
        {IDC_DEFAULT, ControlKind::button, "Go", 80, 35, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDC_CHECK, ControlKind::button, "Check", 80, 50, 40, 14, WS_TABSTOP | BS_CHECKBOX, 0},
    };
    platform::resources().dialogs[IDD_DEFAULT_ELSEWHERE] = dialog;
    dialog.id = IDD_NO_DEFAULT;
    dialog.caption = "No default";
    dialog.controls = {
        {IDC_EDIT, ControlKind::edit, "", 5, 5, 60, 12, WS_TABSTOP, 0},
        {IDC_OTHER, ControlKind::button, "Other", 80, 20, 40, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    };
    platform::resources().dialogs[IDD_NO_DEFAULT] = dialog;
}

// Ends on the first button command it is given, with that command as its result.
class CKeysDlg : public CDialog {
  public:
    explicit CKeysDlg(UINT template_id) : CDialog(template_id) {}

    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
            EndDialog(LOWORD(wparam));
            return 0;
        }
        return CDialog::WindowProc(message, wparam, lparam);
    }
};

struct KeyCase {
    const char* what;
    int dialog;
    int focused;  // the control the key is pressed in
    int key;
    int command;  // what the dialog manager gives
};

// A failure names its case.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.what;
}

const std::vector<KeyCase> key_cases = {
    {"Enter in an edit gives the default button", IDD_DEFAULT_ELSEWHERE, IDC_EDIT, Qt::Key_Return,
     IDC_DEFAULT},
    {"Enter on the keypad likewise", IDD_DEFAULT_ELSEWHERE, IDC_EDIT, Qt::Key_Enter, IDC_DEFAULT},
    {"Enter on a push button presses it", IDD_DEFAULT_ELSEWHERE, IDC_OTHER, Qt::Key_Return,
     IDC_OTHER},
    {"Enter on OK that is not the default presses OK", IDD_DEFAULT_ELSEWHERE, IDOK, Qt::Key_Return,
     IDOK},
    {"Enter on a button that is no push button gives the default button", IDD_DEFAULT_ELSEWHERE,
     IDC_CHECK, Qt::Key_Return, IDC_DEFAULT},
    {"Enter in an edit without a default button gives OK", IDD_NO_DEFAULT, IDC_EDIT, Qt::Key_Return,
     IDOK},
    {"Esc in an edit gives the escape command", IDD_DEFAULT_ELSEWHERE, IDC_EDIT, Qt::Key_Escape,
     platform::escape_command},
    {"Esc on the default button gives the escape command", IDD_DEFAULT_ELSEWHERE, IDC_DEFAULT,
     Qt::Key_Escape, platform::escape_command},
};

class DialogKeys : public testing::TestWithParam<KeyCase> {
  protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "dialog_keys";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        backend = new qtbackend::QtBackend;
        platform::set_backend(backend);
        register_templates();
    }
    static void TearDownTestSuite() {
        platform::set_backend(nullptr);
        delete backend;
        delete application;
    }
    static QApplication* application;
    static qtbackend::QtBackend* backend;
};
QApplication* DialogKeys::application = nullptr;
qtbackend::QtBackend* DialogKeys::backend = nullptr;

TEST_P(DialogKeys, GiveTheDialogManagersCommand) {
    const KeyCase& c = GetParam();
    WidgetDriver driver;
    driver.key(c.focused, c.key);
    driver.start();
    CKeysDlg dialog(static_cast<UINT>(c.dialog));
    EXPECT_EQ(dialog.DoModal(), c.command) << c.what;
    EXPECT_TRUE(driver.finished()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, DialogKeys, testing::ValuesIn(key_cases));

}  // namespace
