/*
 * Gives the program its C runtime calls on a POSIX host. Paths go through winpath::resolve before
 * a file is opened or removed. Formatted output to stdout and stderr, and the end of the process,
 * are reported to an observer when one is set. The observer is borrowed and must stay alive until
 * it is replaced or cleared.
 */
#include "crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>

#include "paths/resolve.h"

namespace crt {
namespace {

Observer* current_observer = nullptr;

// An open stream on a folder is no file: Windows refuses to open one.
std::FILE* refuse_folder(std::FILE* stream) {
    // The host can open a folder for reading, so the check is made on the open stream, which is
    // closed again if it is one. A null stream passes through as null.
    struct stat info {};
    if (stream && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

}  // namespace

std::FILE* fopen(const char* path, const char* mode) {
    const std::string_view m = mode;
    const bool creates = m.front() == 'w';
    if (!(m == "rb" || m == "rb+" || m == "r+b" || m == "wb")) {
        return nullptr;
    }
    winpath::Resolution found = winpath::resolve(path);
    // Only "wb" may go on with a missing file, since it creates one; the reading and updating
    // modes need a file that is found.
    if (found.lookup != winpath::Lookup::found &&
        !(creates && found.lookup == winpath::Lookup::missing)) {
        return nullptr;
    }
    return refuse_folder(std::fopen(found.host.c_str(), mode));
}

int remove(const char* path) {
    winpath::Resolution found = winpath::resolve(path);
    // A path that does not resolve to something found fails with -1, just as a failed unlink does.
    if (found.lookup != winpath::Lookup::found) {
        return -1;
    }
    return ::unlink(found.host.c_str()) == 0 ? 0 : -1;
}

int fprintf(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    // One char more than the length, for the terminator that vsnprintf writes: "abc" needs 4, and
    // pop_back leaves the 3 that are sent on.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    // Other streams, such as open files, are written directly even with an observer set.
    if (current_observer && (stream == stdout || stream == stderr)) {
        current_observer->on_stream(stream, text.data(), text.size());
    } else {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
    return length;
}

void exit(int status) {
    // The observer hears of the exit first, while the process is still whole; if on_exit returns,
    // the process ends with the same status.
    if (current_observer) {
        current_observer->on_exit(status, ExitHow::exit);
    }
    std::exit(status);
}

void _exit(int status) {
    // ExitHow::immediate tells the observer that no exit handlers will run and no stream buffers
    // will be flushed.
    if (current_observer) {
        current_observer->on_exit(status, ExitHow::immediate);
    }
    ::_exit(status);
}

void set_observer(Observer* observer) {
    current_observer = observer;
}
Observer* observer() {
    return current_observer;
}

}  // namespace crt
