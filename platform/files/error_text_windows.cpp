#include <windows.h>

#include <cerrno>
#include <cstring>

#include "files/errno_windows.h"
#include "files/error_text.h"

namespace platform {
namespace {

std::string system_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    // Windows allocates the buffer, hence the LocalFree below. Inserts such as %1 are left as they
    // stand, because no arguments are supplied for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // The message is a sentence of its own; in the program's boxes it stands inside another.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) {
        return std::string();
    }
    // The program's text is in the A calls' code page: UTF-8 under its manifest.
    const int length_wide = static_cast<int>(message.size());
    // The first call measures and the second writes. As the length is passed explicitly, no
    // terminating null is counted.
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, message.data(), length_wide, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, message.data(), length_wide, text.data(), needed, nullptr,
                        nullptr);
    return text;
}

}  // namespace

std::string error_text(int error) {
    const RecordedError recorded = recorded_error();
    // The record may belong to an earlier failure, so it is used only if its errno matches. A
    // reason comes before a code, and a code without a system message falls through to strerror.
    if (recorded.errno_value == error && (recorded.reason || recorded.code != 0)) {
        if (recorded.reason) {
            return recorded.reason;
        }
        // Windows' own words for it are of processes; the user knows programs.
        if (recorded.code == ERROR_SHARING_VIOLATION || recorded.code == ERROR_LOCK_VIOLATION) {
            return "another program is using the file";
        }
        if (std::string text = system_message(recorded.code); !text.empty()) {
            return text;
        }
    }
    return std::strerror(error);
}

bool used_by_another_program(int error) {
    const RecordedError recorded = recorded_error();
    return recorded.errno_value == error &&
           (recorded.code == ERROR_SHARING_VIOLATION || recorded.code == ERROR_LOCK_VIOLATION);
}

CarriedError carry_error() {
    const int error = errno;
    const RecordedError recorded = recorded_error();
    // A record with another errno is left behind, so that its code is not told as the cause of
    // this failure.
    if (recorded.errno_value != error) {
        return {error, 0, nullptr};
    }
    return {error, recorded.code, recorded.reason};
}

void put_back(const CarriedError& error) {
    if (error.reason) {
        fail_with_reason(error.errno_value, error.reason);
    } else {
        // This runs even with a code of 0: it replaces an older record on this thread that might
        // share the errno and lend it the wrong words.
        fail_with(error.errno_value, error.code);
    }
}

const char* trash_name() {
    return "Recycle Bin";
}

}  // namespace platform
