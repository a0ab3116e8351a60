// What the runtime tells an observer (a backend that records the process): text written to the
// standard streams, and the process's end. The same on every platform.

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "crt.h"

namespace crt {
namespace {

Observer* current_observer = nullptr;

}  // namespace

int fprintf(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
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
        current_observer->on_exit(status, ExitHow::exit);
    }
    std::exit(status);
}

void _exit(int status) {
    if (current_observer) {
        current_observer->on_exit(status, ExitHow::immediate);
    }
    std::_Exit(status);
}

void set_observer(Observer* observer) {
    current_observer = observer;
}
Observer* observer() {
    return current_observer;
}

}  // namespace crt
