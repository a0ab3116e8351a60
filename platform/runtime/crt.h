#pragma once
// The C runtime calls that the program makes whose effects a backend records: writes to the
// standard streams and the process's end. (Files are the file layer's: files/.)

#include <cstdio>

namespace crt {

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
