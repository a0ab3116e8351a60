#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace winpath {

// Calls visit with each entry of folder but "." and "..", until visit returns false.
// Returns false when the folder cannot be read.
bool scan_folder(const std::string& folder, const std::function<bool(std::string_view)>& visit);

// The folder that holds a host path: "/a/b" gives "/a", "/a" gives "/".
std::string parent_folder(const std::string& host_path);

}  // namespace winpath
