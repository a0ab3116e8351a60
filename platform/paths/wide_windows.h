#pragma once
// The program's texts and paths are bytes of the A calls' code page: UTF-8, which the program's
// manifest asks for (the system's ANSI code page on Windows before version 1903). Windows' file
// calls are made with the W calls, whose names are UTF-16.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace winpath {

// Nothing when the bytes are not text of the code page (UTF-8 cut inside a character, say).
std::optional<std::wstring> to_wide(std::string_view ansi);

// The name that Windows' file calls are given for a path: its UTF-16 form, and for a path too long
// for the calls' classic limit its full form with the prefix that lifts the limit (the program's
// manifest declares it aware of long paths, but Windows honours that only where a policy allows).
std::optional<std::wstring> to_file_name(std::string_view ansi);

// The prefixed form of a full path: \\?\C:\... for a drive's path, \\?\UNC\server\share\... for
// a share's; a path that has a prefix already, or is no full path, stays as it is.
std::wstring long_path_form(std::wstring_view full);

// Whether a path of that many UTF-16 units needs the prefixed form: a folder's path may be at
// most MAX_PATH - 12 units long without it, room for a name of 8.3 characters.
bool needs_long_path_form(std::size_t units);

// Nothing when a character has no form in the code page.
std::optional<std::string> to_ansi(std::wstring_view wide);

}  // namespace winpath
