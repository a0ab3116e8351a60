#pragma once
// A file handed to the program from outside: named on its command line, or dropped on its window.

#include <string>
#include <string_view>

namespace winpath {

// The handed path made absolute against the folder the process was started in. On Linux, a host
// path that names what the kernel opens for the handed name: its folder found as the kernel finds
// it (links followed, ".." taken from where a link leads, not from the text), its last name kept
// as it stands; a name whose folder the kernel does not find is given back whole, and names no
// file. On Windows, a Windows path, as Windows makes it whole.
std::string absolute_handed_path(std::string_view path);

}  // namespace winpath
