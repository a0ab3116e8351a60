#pragma once
// The reason for a failure, as the program's own boxes tell it: in the system's own words.

#include <string>

namespace platform {

// The reason for a failure whose errno is error. On Windows, where the file layer took errno from
// a Windows error, the system's message for that error (without its final period and line
// break); otherwise the C library's text for errno.
std::string error_text(int error);

// What the system calls the place that deleted files go to and can be restored from.
const char* trash_name();

}  // namespace platform
