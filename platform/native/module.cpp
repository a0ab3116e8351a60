/*
 * Works out the executable's base name on the first call and returns that same string afterwards.
 */
#include "module.h"

#include <vector>

#include "paths/wide_windows.h"
#include "win32/types.h"

namespace native {

const std::string& application_name() {
    static const std::string name = [] {
        std::vector<wchar_t> buffer(MAX_PATH);
        DWORD length = 0;
        // A count equal to the buffer's size means a cut path, so the buffer doubles from 260 to
        // 520 and onwards.
        while ((length = GetModuleFileNameW(nullptr, buffer.data(),
                                            static_cast<DWORD>(buffer.size()))) == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        std::wstring path(buffer.data(), length);
        path = path.substr(path.find_last_of(L"\\/") + 1);
        const size_t dot = path.rfind(L'.');
        // `b.c.exe` gives `b.c`; a name whose only dot comes first stays whole.
        if (dot != std::wstring::npos && dot != 0) {
            path.resize(dot);
        }
        return winpath::to_ansi(path).value_or("kezmor");
    }();
    return name;
}

}  // namespace native
