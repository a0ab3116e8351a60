#pragma once
// The program's texts and paths are bytes of the A calls' code page: UTF-8, which the program's
// manifest asks for (the system's ANSI code page on Windows before version 1903). Windows' file
// calls are made with the W calls, whose names are UTF-16.

#include <optional>
#include <string>
#include <string_view>

namespace winpath {

// Nothing when the bytes are not text of the code page (UTF-8 cut inside a character, say).
std::optional<std::wstring> to_wide(std::string_view ansi);

// Nothing when a character has no form in the code page.
std::optional<std::string> to_ansi(std::wstring_view wide);

}  // namespace winpath
