/*
 * Answers focus and button questions by walking a dialog template's controls in order, so the
 * first match wins. It keeps no state.
 */
#include "backend/dialog_manager.h"

namespace platform {
namespace {

bool is_push_button(const ControlTemplate& control) {
    // The low four bits of a button's style are its type; flags such as WS_TABSTOP lie above them
    // and must be masked off before comparing.
    const DWORD kind = control.style & 0xF;
    return control.kind == ControlKind::button &&
           (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

}  // namespace

int default_button(const DialogTemplate& dialog) {
    for (const ControlTemplate& control : dialog.controls) {
        if (control.kind == ControlKind::button && (control.style & 0xF) == BS_DEFPUSHBUTTON) {
            return control.id;
        }
    }
    return IDOK;
}

int enter_command(const DialogTemplate& dialog, int focused) {
    for (const ControlTemplate& control : dialog.controls) {
        // Focus on a check box, say, matches no push button, so Enter falls through to the default
        // button.
        if (focused != 0 && control.id == focused && is_push_button(control)) {
            return control.id;
        }
    }
    return default_button(dialog);
}

int first_tab_stop(const DialogTemplate& dialog) {
    for (const ControlTemplate& control : dialog.controls) {
        if (control.style & WS_TABSTOP) {
            return control.id;
        }
    }
    return 0;
}

}  // namespace platform
