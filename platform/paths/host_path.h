#pragma once
// Host paths as the program sees them: Z:\ is the host's root.

#include <string>
#include <string_view>

namespace winpath {

// An absolute host path with its "." and ".." taken away by the text, as Windows takes them away
// from its paths (".." above the root stays at the root), and no empty components: "/a/./b/../c/"
// gives "/a/c".
std::string without_dot_components(std::string_view absolute);

// The folder that holds a host path: "/a/b" gives "/a", "/a" gives "/".
std::string parent_folder(const std::string& host_path);

}  // namespace winpath
