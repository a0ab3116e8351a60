#pragma once
// A file handed to the program (its command line, a drop on the main dialog), offered to the
// open-file dialog as the choice in waiting: the dialog opens in its folder with its name in the
// name field, and the user confirms it there.

#include <string>

#include "afx/wnd.h"
#include "files/handed_file.h"

// The longest path the open-file dialog's buffer holds (its 500 bytes, less the terminator).
inline constexpr std::size_t longest_dialog_path = 499;

struct DialogStart {
    std::string folder;  // the folder the dialog shows first; empty for the dialog's own choice
    std::string name;    // the name field's text
};

// The handed file is checked as the dialog checks a typed name: one that the dialog would refuse
// gets the dialog's refusal, in a box owned by `dialog` that names the file as it was handed, and
// the dialog then opens as it does without one. max_path is the longest path the dialog's buffer
// holds.
DialogStart handed_choice(CWnd& dialog, const std::string& handed, std::size_t max_path);

// The same check, made as the file arrives: the file as the platform finds it, with its Windows
// name, or a problem, told in the refusal's box.
platform::HandedFile checked_handed_file(CWnd& dialog, const std::string& handed,
                                         std::size_t max_path);
