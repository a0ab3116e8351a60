#pragma once
// A file handed to the program from outside: named on its command line, or dropped on its window.

#include <string>
#include <string_view>

namespace winpath {

// The handed path made absolute against the folder the process was started in: a host path on
// Linux ("." and ".." taken away by the text, as the open-file dialog takes them from a typed
// name), a Windows path on Windows.
std::string absolute_handed_path(std::string_view path);

struct HandedFile {
    std::string
        windows;  // the path the open-file dialog would return for it, when problem is empty
    std::string problem;  // why the dialog would not take it, in the dialog's words
};

// The handed file as the open-file dialog would see it typed: a missing file, a folder and, on
// Linux, a name that Windows cannot express or that letter case makes ambiguous are refused.
HandedFile check_handed_file(const std::string& absolute);

}  // namespace winpath
