/*
 * Sets errno for a failed file call and records beside it the Windows code or the reason behind
 * it. fail_with and fail_with_reason each overwrite the whole record, and fail_with_last_error
 * goes through fail_with.
 */
#include "files/errno_windows.h"

#include <windows.h>

#include <cerrno>

namespace platform {
namespace {

// One record per thread, as with errno. It stays until the next recorded failure, so readers must
// compare its errno_value with the errno they are explaining.
thread_local RecordedError last_recorded;

}  // namespace

int fail_with(int errno_value, unsigned long code) {
    errno = errno_value;
    last_recorded = {errno_value, code, nullptr};
    return -1;
}

int fail_with_reason(int errno_value, const char* reason) {
    errno = errno_value;
    // Just the pointer is kept, so the text must outlive the record, as a string literal does.
    last_recorded = {errno_value, 0, reason};
    return -1;
}

RecordedError recorded_error() {
    return last_recorded;
}

int fail_with_last_error() {
    const DWORD code = GetLastError();
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
            errno = ENOENT;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            errno = EACCES;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_NOT_SAME_DEVICE:
            errno = EXDEV;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            errno = ENOMEM;
            break;
        default:
            errno = EIO;
            break;
    }
    return fail_with(errno, code);
}

}  // namespace platform
