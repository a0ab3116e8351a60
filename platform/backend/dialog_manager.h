#pragma once
// The rules of Windows' dialog manager that a backend imitating it must follow, in one place: on
// Windows the dialog manager applies them itself; the Qt and scripted backends ask here.

#include "resources/resources.h"
#include "win32/types.h"

namespace platform {

// The dialog's default push button: the first button of the template whose style says so
// (BS_DEFPUSHBUTTON), or IDOK when none does, as DM_GETDEFID answers.
int default_button(const DialogTemplate& dialog);

// The command that Enter gives: the push button that has the focus, or else the default button.
// focused is the id of the control with the focus, or 0 when none has it.
int enter_command(const DialogTemplate& dialog, int focused);

// The command that Esc and the close button give: Cancel.
inline constexpr int escape_command = IDCANCEL;

// The control that has the focus when the dialog opens (WM_INITDIALOG returned TRUE): the first
// control in template order with WS_TABSTOP, or 0 when none has it.
int first_tab_stop(const DialogTemplate& dialog);

}  // namespace platform
