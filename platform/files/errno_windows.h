#pragma once
// The file calls report their failures in errno, as on Linux, so that the program can say why.

namespace platform {

// Sets errno from the calling thread's last Windows error, and keeps that error beside it for the
// words the user is told; returns -1 for the caller to return.
int fail_with_last_error();

// Sets errno and keeps beside it the Windows error (or HRESULT) it stands for; returns -1.
int fail_with(int errno_value, unsigned long code);

// Sets errno and keeps beside it the reason in the program's own words; returns -1.
int fail_with_reason(int errno_value, const char* reason);

// The last failure the file layer recorded on this thread: the errno it set, and the Windows error
// or the program's own reason that it stands for.
struct RecordedError {
    int errno_value = 0;
    unsigned long code = 0;
    const char* reason = nullptr;
};
RecordedError recorded_error();

}  // namespace platform
