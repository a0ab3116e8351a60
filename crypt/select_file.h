#pragma once
// The Select File command: one run, from the open-file dialog to the wipe of the input.

#include <functional>
#include <string>

#include "afx/wnd.h"

// Runs the command for a password that the password rules have accepted. Its boxes are owned by
// `dialog`; end_dialog ends the main dialog as its OK button does, before the process ends.
// `waiting` is a file handed to the program, the open-file dialog's choice in waiting (empty for
// none): the dialog is offered it, and it is forgotten.
void select_file(CWnd& dialog, const std::string& password, std::string& waiting,
                 const std::function<void()>& end_dialog);

// A file handed to the program as it arrives, checked as the open-file dialog will check it: the
// file, to wait for Select File, or nothing after a box that names it and says why it cannot be
// chosen.
std::string handed_file_to_wait(CWnd& dialog, const std::string& handed);
