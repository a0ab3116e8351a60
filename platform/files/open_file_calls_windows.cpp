// On Windows the calls on an open file are the WindowsFileCalls in force, on the handle behind the
// descriptor, with the Windows error told as errno.

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "files/errno_windows.h"
#include "files/open_file_calls.h"
#include "files/windows_file_calls.h"

namespace platform::open_file {
namespace {

HANDLE handle_of(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// One call moves at most this much: the count must fit a DWORD.
constexpr std::size_t largest_transfer = 1 << 30;

DWORD transfer(std::size_t length) {
    return static_cast<DWORD>(length < largest_transfer ? length : largest_transfer);
}

}  // namespace

ssize_t pread(int fd, void* data, std::size_t length, off_t offset) {
    DWORD got = 0;
    if (!windows_file_calls().read_at(handle_of(fd), data, transfer(length),
                                      static_cast<std::uint64_t>(offset), &got)) {
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        return fail_with_last_error();
    }
    return static_cast<ssize_t>(got);
}
ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    DWORD put = 0;
    if (!windows_file_calls().write_at(handle_of(fd), data, transfer(length),
                                       static_cast<std::uint64_t>(offset), &put)) {
        return fail_with_last_error();
    }
    return static_cast<ssize_t>(put);
}
int fsync(int fd) {
    return windows_file_calls().flush(handle_of(fd)) ? 0 : fail_with_last_error();
}
int close(int fd) {
    return windows_file_calls().close(fd);
}
// A file's holes are not asked for: the wipe overwrites the whole file.
off_t seek_data(int, off_t) {
    errno = EINVAL;
    return -1;
}
off_t seek_hole(int, off_t) {
    errno = EINVAL;
    return -1;
}
// Windows' cache manager writes behind by itself.
void start_writeback(int) {}

int write_past_cache(int, bool) {
    // Unbuffered writes are chosen when a handle is opened: a run's handles go through the cache.
    errno = EOPNOTSUPP;
    return -1;
}

}  // namespace platform::open_file
