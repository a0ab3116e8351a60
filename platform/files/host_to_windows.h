#pragma once
// A host path as the program sees it, Z:\\ being the host's root: which Windows path names it, or
// why none does. Letter-case twins are found by reading the folders through the file calls.

#include <string>
#include <string_view>

namespace winpath {

struct HostToWindows {
    std::string windows;  // the Windows path, when problem is empty
    std::string problem;  // why the host path cannot be given to the program, in plain words
};

// /home/ann/report.doc becomes Z:\home\ann\report.doc. Refused: a relative path, a component that
// Windows cannot express (a backslash, one of : * ? " < > |, a control character, a trailing dot
// or space, a device name), and a component that shares its name with another entry of the same
// folder apart from letter case, since the program could not tell the two apart.
HostToWindows host_to_windows(std::string_view host_path);

}  // namespace winpath
