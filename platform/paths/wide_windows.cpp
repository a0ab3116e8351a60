#include "paths/wide_windows.h"

#include <windows.h>

namespace winpath {

std::optional<std::wstring> to_wide(std::string_view ansi) {
    if (ansi.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(ansi.size());
    const int needed =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, wide.data(), needed);
    return wide;
}

std::optional<std::string> to_ansi(std::wstring_view wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(wide.size());
    // UTF-8 holds every character, and Windows takes neither the best-fit flag nor the question
    // whether a default character was used for it: it refuses the call with them.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    const int needed = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr,
                                           utf8 ? nullptr : &lossy);
    if (needed <= 0 || lossy) {
        return std::nullopt;
    }
    std::string ansi(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), needed, nullptr, nullptr);
    return ansi;
}

}  // namespace winpath
