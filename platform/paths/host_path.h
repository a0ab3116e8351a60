#pragma once
// Host paths as the program sees them: Z:\ is the host's root.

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

// An absolute host path with its "." and ".." taken away by the text, as Windows takes them away
// from its paths (".." above the root stays at the root), and no empty components: "/a/./b/../c/"
// gives "/a/c".
std::string without_dot_components(std::string_view absolute);

}  // namespace winpath
