#pragma once
// The C runtime calls that the program makes, on Windows paths. Calls that take a path go through
// the path layer; the stream calls that do not (getc, fread, fwrite, fseek, fclose, ...) are the C
// library's own. The process's end and its standard streams are observed, so that a backend can
// record them.

#include <cstdio>

namespace crt {

// Opens the file that a Windows path names, in "rb", "rb+" or "wb" mode. Returns null, as on
// Windows, when the path cannot be mapped, names no file (or a folder), or is ambiguous.
std::FILE* fopen(const char* path, const char* mode);

// Removes the file (never a folder) that a Windows path names: 0 on success, -1 otherwise.
int remove(const char* path);

// Writes to a standard stream (or any stream) as printf does.
[[gnu::format(printf, 2, 3)]] int fprintf(std::FILE* stream, const char* format, ...);

// The runtime's normal exit with its clean-up, and the immediate one without it.
[[noreturn]] void exit(int status);
[[noreturn]] void _exit(int status);

enum class ExitHow { exit, immediate, ret };

// What a backend learns of the process: text written to stdout or stderr, and its end.
class Observer {
  public:
    virtual ~Observer() = default;
    virtual void on_stream(std::FILE* stream, const char* text, std::size_t length) = 0;
    virtual void on_exit(int status, ExitHow how) = 0;
};

void set_observer(Observer* observer);
Observer* observer();

}  // namespace crt
