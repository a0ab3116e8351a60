#pragma once
// The Select File command: one run, from the open-file dialog to the wipe of the input.

#include <functional>
#include <string>

#include "afx/wnd.h"
#include "waiting_files.h"

// Runs the command for a password that the password rules have accepted. Its boxes are owned by
// `dialog`; end_dialog ends the main dialog as its OK button does, before the process ends.
// `waiting` holds the files handed to the program: the dialog is offered the next, which the run
// takes off the list; where a wrong password ends the program, the files left are named first.
void select_file(CWnd& dialog, const std::string& password, WaitingFiles& waiting,
                 const std::function<void()>& end_dialog);
