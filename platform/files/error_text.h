#pragma once
// The reason for a failure, as the program's own boxes tell it: in the system's own words.

#include <string>

namespace platform {

// The reason for a failure whose errno is error. On Windows, where the file layer took errno from
// a Windows error, the system's message for that error (without its final period and line
// break); otherwise the C library's text for errno.
std::string error_text(int error);

// Whether the failure whose errno is error came of another program's use of the file (on Windows,
// a sharing or lock violation: a program that holds the file open for writing); never on Linux,
// whose locks do not keep a file from being read.
bool used_by_another_program(int error);

// A failure taken from the thread whose file call failed, to be told on another: errno, and on
// Windows the Windows error or reason that the file layer recorded beside it, which are the
// failing thread's own.
struct CarriedError {
    int errno_value = 0;
    unsigned long code = 0;
    const char* reason = nullptr;
};
CarriedError carry_error();
// Makes the carried failure this thread's: errno, and what error_text then tells.
void put_back(const CarriedError& error);

// What the system calls the place that deleted files go to and can be restored from.
const char* trash_name();

}  // namespace platform
