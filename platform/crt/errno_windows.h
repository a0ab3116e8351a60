#pragma once
// The file calls report their failures in errno, as on Linux, so that the program can say why.

namespace platform {

// Sets errno from the calling thread's last Windows error; returns -1 for the caller to return.
int fail_with_last_error();

}  // namespace platform
