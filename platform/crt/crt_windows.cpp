// The runtime on Windows: paths are Windows' own, opened through the wide-character calls.

#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crt/crt.h"
#include "paths/wide_windows.h"

namespace crt {
namespace {

// Borrowed pointer: set_observer stores it as given and nothing here deletes it, so the observer
// must stay alive until it is replaced or cleared with null.
Observer* current_observer = nullptr;

}  // namespace

std::FILE* fopen(const char* path, const char* mode) {
    const std::string_view m = mode;
    // The last branch serves both spellings "rb+" and "r+b". A mode such as "w" lands there too,
    // but the check below then returns null before anything is opened.
    const wchar_t* wide_mode = m == "rb" ? L"rb" : m == "wb" ? L"wb" : L"rb+";
    if (!(m == "rb" || m == "rb+" || m == "r+b" || m == "wb")) {
        return nullptr;
    }
    const auto wide = winpath::to_wide(path);
    if (!wide || wide->empty()) {
        return nullptr;
    }
    // Windows itself refuses to open a folder as a file.
    return _wfopen(wide->c_str(), wide_mode);
}

int remove(const char* path) {
    const auto wide = winpath::to_wide(path);
    return wide && DeleteFileW(wide->c_str()) ? 0 : -1;
}

int fprintf(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring call uses up args, so the writing call needs a copy taken beforehand; each
    // list gets its own va_end.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    // vsnprintf also writes a terminating null: "abc" gives length 3, a buffer of 4, and 3
    // characters again after pop_back.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    if (current_observer && (stream == stdout || stream == stderr)) {
        current_observer->on_stream(stream, text.data(), text.size());
    } else {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
    return length;
}

void exit(int status) {
    if (current_observer) {
        // The observer is told first, because std::exit does not return.
        current_observer->on_exit(status, ExitHow::exit);
    }
    std::exit(status);
}

void _exit(int status) {
    if (current_observer) {
        current_observer->on_exit(status, ExitHow::immediate);
    }
    // Unlike std::exit, this runs no atexit handlers or static destructors.
    std::_Exit(status);
}

void set_observer(Observer* observer) {
    current_observer = observer;
}
Observer* observer() {
    return current_observer;
}

}  // namespace crt
