// Windows names its drives itself: a drive's root is the drive, with nothing mapped.

#include <windows.h>

#include <vector>

#include "paths/drives.h"
#include "paths/wide_windows.h"

namespace winpath {

std::string executable_dir() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return ".";
        }
        // A cut path fills the whole buffer, so only a smaller count is complete; otherwise the
        // next pass has twice the room, 520 after 260.
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            // The separator goes with the name: `C:\tools\a.exe` gives `C:\tools`.
            path = path.substr(0, path.find_last_of(L"\\/"));
            return to_ansi(path).value_or(".");
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> drive_root(char drive) {
    // Either case is accepted: 'c' and 'C' both give `C:\`. Whether such a drive exists is not
    // checked.
    if (drive >= 'a' && drive <= 'z') {
        drive = static_cast<char>(drive - 'a' + 'A');
    }
    if (drive < 'A' || drive > 'Z') {
        return std::nullopt;
    }
    return std::string{drive, ':', '\\'};
}

}  // namespace winpath
