// The runtime on Windows: paths are Windows' own, opened through the wide-character calls.

#include <windows.h>

#include <string>
#include <string_view>

#include "paths/wide_windows.h"
#include "runtime/crt.h"

namespace crt {

std::FILE* fopen(const char* path, const char* mode) {
    const std::string_view m = mode;
    const wchar_t* wide_mode = m == "rb" ? L"rb" : m == "wb" ? L"wb" : L"rb+";
    if (!(m == "rb" || m == "rb+" || m == "r+b" || m == "wb")) {
        return nullptr;
    }
    const auto wide = winpath::to_file_name(path);
    if (!wide || wide->empty()) {
        return nullptr;
    }
    // Windows itself refuses to open a folder as a file.
    return _wfopen(wide->c_str(), wide_mode);
}

int remove(const char* path) {
    const auto wide = winpath::to_file_name(path);
    return wide && DeleteFileW(wide->c_str()) ? 0 : -1;
}

}  // namespace crt
