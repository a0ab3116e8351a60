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

bool needs_long_path_form(std::size_t units) {
    return units > MAX_PATH - 12;
}

std::wstring long_path_form(std::wstring_view full) {
    const std::wstring_view prefixed = L"\\\\?\\", device = L"\\\\.\\";
    if (full.starts_with(prefixed) || full.starts_with(device)) {
        return std::wstring(full);
    }
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + std::wstring(full.substr(2));
    }
    const bool drive =
        full.size() >= 3 && full[1] == L':' && full[2] == L'\\' &&
        ((full[0] >= L'A' && full[0] <= L'Z') || (full[0] >= L'a' && full[0] <= L'z'));
    return drive ? std::wstring(prefixed) + std::wstring(full) : std::wstring(full);
}

std::optional<std::wstring> to_file_name(std::string_view ansi) {
    auto wide = to_wide(ansi);
    if (!wide || !needs_long_path_form(wide->size())) {
        return wide;
    }
    // The prefix turns off Windows' reading of the path (its . and .. components, its slashes, the
    // trailing dots and spaces of its names): the full path is made first, as Windows makes it.
    const DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return wide;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return wide;
    }
    full.resize(length);
    return long_path_form(full);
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
