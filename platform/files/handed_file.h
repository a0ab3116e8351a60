#pragma once
// Whether a file handed to the program from outside (named on its command line, or dropped on its
// window) can be offered to the open-file dialog, looked at through the file calls in force.

#include <string>

namespace platform {

struct HandedFile {
    std::string
        windows;  // the path the open-file dialog would return for it, when problem is empty
    std::string problem;  // why the dialog would not take it, in the dialog's words
};

// The handed file (an absolute path, as winpath::absolute_handed_path makes it) as the open-file
// dialog would see it typed: a missing file, a folder and, on Linux, a name that Windows cannot
// express or that letter case makes ambiguous are refused.
HandedFile check_handed_file(const std::string& absolute);

}  // namespace platform
