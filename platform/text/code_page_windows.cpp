// The program's manifest makes UTF-8 the code page of its A calls, so that file names outside the
// system's code page reach it. A password is still what an A call gave the program before: the
// typed text in the system's ANSI code page, with Windows' own best fit for what that code page
// lacks, as in the files made by the program before. Nothing is refused here. An extension that
// an encrypted file stored in that code page is read in it again.

#include "text/code_page.h"

#include "paths/wide_windows.h"

#include <windows.h>

#include <cwchar>

namespace platform {
namespace {

// The code page that GetACP() gives a program without the manifest.
UINT system_code_page() {
    wchar_t text[16] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage",
                     L"ACP", RRF_RT_REG_SZ, nullptr, text, &size) == ERROR_SUCCESS) {
        if (const auto page = static_cast<UINT>(std::wcstoul(text, nullptr, 10)); page != 0) {
            return page;
        }
    }
    UINT page = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&page), sizeof page / sizeof(wchar_t)) != 0 &&
        page != 0) {
        return page;
    }
    return GetACP();
}

// Text of one code page in another, through UTF-16, with Windows' own stand-ins for what the
// second lacks.
std::string recoded(std::string_view text, UINT from, UINT to) {
    const int length = static_cast<int>(text.size());
    const int wide_length = MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wide_length);
    const int out_length =
        WideCharToMultiByte(to, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(out_length), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wide_length, out.data(), out_length, nullptr, nullptr);
    return out;
}

}  // namespace

std::optional<std::string> ansi_text(std::string_view typed, std::string* /*first_refused*/) {
    static const UINT system = system_code_page();
    const UINT process = GetACP();
    if (typed.empty() || process == system) {
        return std::string(typed);
    }
    return recoded(typed, process, system);
}

std::string stored_name_text(std::string_view stored) {
    const bool utf8 = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stored.data(),
                                          static_cast<int>(stored.size()), nullptr, 0) > 0;
    if (stored.empty() || utf8) {
        return std::string(stored);
    }
    static const UINT system = system_code_page();
    return recoded(stored, system, CP_UTF8);
}

std::optional<std::string> extension_bytes(std::string_view name_text) {
    if (name_text.empty()) {
        return std::string();
    }
    // The program's text, as the file layer reads it (the A calls' code page, UTF-8).
    const std::optional<std::wstring> wide = winpath::to_wide(name_text);
    if (!wide) {
        return std::nullopt;
    }
    const int wide_length = static_cast<int>(wide->size());
    // Held only where no character needs the default or a best fit (which would store "O" for
    // an omega).
    static const UINT system = system_code_page();
    BOOL defaulted = FALSE;
    const int out_length = WideCharToMultiByte(system, WC_NO_BEST_FIT_CHARS, wide->data(),
                                               wide_length, nullptr, 0, nullptr, &defaulted);
    if (out_length <= 0 || defaulted) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(out_length), '\0');
    WideCharToMultiByte(system, WC_NO_BEST_FIT_CHARS, wide->data(), wide_length, out.data(),
                        out_length, nullptr, &defaulted);
    if (defaulted) {
        return std::nullopt;
    }
    return out;
}

bool ends_inside_character(std::string_view stored) {
    static const UINT system = system_code_page();
    // Walked from the start: only there is it known which bytes lead a double-byte character.
    for (std::size_t at = 0; at < stored.size(); ++at) {
        if (IsDBCSLeadByteEx(system, static_cast<BYTE>(stored[at])) && at + 1 < stored.size()) {
            if (at + 2 == stored.size()) {
                return true;
            }
            ++at;
        }
    }
    return false;
}

}  // namespace platform
