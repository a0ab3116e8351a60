/*
 * Checks two answers that the dialog manager works out from a dialog's template alone: the command
 * that Enter gives, and the control that has the focus first. Small builders make controls with
 * only the id, kind and styles that a case needs, and a dialog keeps them in the order given. That
 * order matters, since it settles ties between default buttons and between tab stops. No window is
 * opened.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/dialog_manager.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

DialogTemplate dialog_of(std::vector<ControlTemplate> controls) {
    DialogTemplate dialog;
    dialog.controls = std::move(controls);
    return dialog;
}

// Not a tab stop unless the caller adds WS_TABSTOP, whereas an edit field always is one.
ControlTemplate button(int id, DWORD style) {
    return {id, ControlKind::button, "b", 0, 0, 10, 10, WS_VISIBLE | style, 0};
}
ControlTemplate edit(int id) {
    return {id, ControlKind::edit, "", 0, 0, 10, 10, WS_VISIBLE | WS_TABSTOP, 0};
}
ControlTemplate label(int id) {
    return {id, ControlKind::static_text, "l", 0, 0, 10, 10, WS_VISIBLE, 0};
}

struct EnterCase {
    const char* name;
    std::vector<ControlTemplate> controls;
    // 0 is no control's id in these rows, so it stands for no focus.
    int focused;
    int command;  // what Enter gives
};

class EnterKey : public testing::TestWithParam<EnterCase> {};

TEST_P(EnterKey, GoesWhereWindowsDialogManagerSendsIt) {
    const EnterCase& c = GetParam();
    EXPECT_EQ(platform::enter_command(dialog_of(c.controls), c.focused), c.command);
}

// A focused push button comes before the default one: with the focus on 1001, Enter gives 1001
// although 1000 is the default. Any other focus leaves the choice to the default button, and IDOK
// is the answer where there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterKey,
    testing::Values(
        EnterCase{"NoDefaultIsOk", {button(1000, BS_PUSHBUTTON), edit(1004)}, 1004, IDOK},
        EnterCase{"TheDefaultButton",
                  {button(1000, BS_PUSHBUTTON), button(1001, BS_DEFPUSHBUTTON), edit(1004)},
                  1004,
                  1001},
        // Two buttons that both say they are the default: the first in the template wins.
        EnterCase{"TheFirstOfTwoDefaults",
                  {button(1000, BS_DEFPUSHBUTTON), button(1001, BS_DEFPUSHBUTTON)},
                  0,
                  1000},
        EnterCase{"AFocusedPushButtonPressesItself",
                  {button(1000, BS_DEFPUSHBUTTON), button(1001, BS_PUSHBUTTON)},
                  1001,
                  1001},
        EnterCase{"AFocusedLabelIsNoButton", {label(7), button(1001, BS_DEFPUSHBUTTON)}, 7, 1001}),
    [](const testing::TestParamInfo<EnterCase>& row) { return std::string(row.param.name); });

TEST(DialogManager, TheFocusStartsOnTheFirstTabStopInTemplateOrder) {
    EXPECT_EQ(platform::first_tab_stop(dialog_of({label(7), button(1000, WS_TABSTOP), edit(1004)})),
              1000);
    EXPECT_EQ(platform::first_tab_stop(dialog_of({label(7), edit(1004)})), 1004);
    // Without a tab stop the answer is 0, not the label's id 7.
    EXPECT_EQ(platform::first_tab_stop(dialog_of({label(7)})), 0);
}

}  // namespace
