/*
 * Has Windows complete the path against the current folder; one that cannot be converted or
 * completed comes back unchanged.
 */
#include <windows.h>

#include <vector>

#include "paths/handed_path.h"
#include "paths/wide_windows.h"

namespace winpath {

std::string absolute_handed_path(std::string_view path) {
    const auto wide = to_wide(path);
    if (!wide || wide->empty()) {
        return std::string(path);
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetFullPathNameW(wide->c_str(), static_cast<DWORD>(buffer.size()),
                                         buffer.data(), nullptr);
        if (n == 0) {
            return std::string(path);
        }
        if (n < buffer.size()) {
            return to_ansi(std::wstring_view(buffer.data(), n)).value_or(std::string(path));
        }
        // When the buffer is too small, n is the size needed: 300 makes the next buffer 301.
        buffer.resize(n + 1);
    }
}

}  // namespace winpath
