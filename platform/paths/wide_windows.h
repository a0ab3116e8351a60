#pragma once
// The program's texts and paths are bytes of the system's ANSI code page, as the A calls give
// them; Windows' file calls are made with the W calls, whose names are UTF-16.

#include <optional>
#include <string>
#include <string_view>

namespace winpath {

// Nothing when the bytes are not text of the code page.
std::optional<std::wstring> to_wide(std::string_view ansi);

// Nothing when a character has no form in the code page.
std::optional<std::string> to_ansi(std::wstring_view wide);

}  // namespace winpath
