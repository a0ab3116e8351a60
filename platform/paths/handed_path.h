#pragma once
// A file handed to the program from outside: named on its command line, or dropped on its window.

#include <string>
#include <string_view>

namespace winpath {

// The handed path made absolute against the folder the process was started in: a host path on
// Linux ("." and ".." taken away by the text, as the open-file dialog takes them from a typed
// name), a Windows path on Windows.
std::string absolute_handed_path(std::string_view path);

}  // namespace winpath
