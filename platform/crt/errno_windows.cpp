/*
 * Translates the calling thread's last Windows error into the nearest errno value and returns -1,
 * so a failing file call can return the result directly. Several Windows codes share one errno.
 */
#include "crt/errno_windows.h"

#include <windows.h>

#include <cerrno>

namespace platform {

int fail_with_last_error() {
    // Call this straight after the failure, since a later Windows call may overwrite the code.
    switch (GetLastError()) {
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
        // Codes without a closer match become a general input/output error.
        default:
            errno = EIO;
            break;
    }
    return -1;
}

}  // namespace platform
