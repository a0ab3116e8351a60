// The file calls on Windows. The reads, writes, flushes and closes of a run's open files go
// through here, as on Linux, and on to the Windows file calls in force (WindowsFileCalls) on the
// handles behind the descriptors. The
// calls that name files relative to an open folder, and the POSIX owners, modes and extended
// attributes, have no Windows counterpart: the Windows held file and new file use Windows' calls
// for those, and these entries fail with ENOSYS if anything asks.

#include <io.h>
#include <windows.h>

#include <cerrno>

#include "files/errno_windows.h"
#include "files/file_calls.h"
#include "files/trash.h"
#include "files/windows_file_calls_windows.h"

namespace platform {
namespace {

FileCalls system_calls;
FileCalls* installed = nullptr;

HANDLE handle_of(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

int unsupported() {
    errno = ENOSYS;
    return -1;
}

// One call moves at most this much: the count must fit a DWORD.
constexpr std::size_t largest_transfer = 1 << 30;

}  // namespace

int FileCalls::openat(int, const char*, int, mode_t) {
    return unsupported();
}
int FileCalls::close(int fd) {
    return windows_file_calls().close(fd);
}
int FileCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileCalls::fstatat(int, const char*, struct stat*, int) {
    return unsupported();
}
int FileCalls::fcntl_setfl(int, int) {
    return unsupported();
}
ssize_t FileCalls::pread(int fd, void* data, std::size_t length, off_t offset) {
    DWORD got = 0;
    const auto count = static_cast<DWORD>(length < largest_transfer ? length : largest_transfer);
    if (!windows_file_calls().read_at(handle_of(fd), data, count,
                                      static_cast<std::uint64_t>(offset), &got)) {
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        return fail_with_last_error();
    }
    return static_cast<ssize_t>(got);
}
ssize_t FileCalls::pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    DWORD put = 0;
    const auto count = static_cast<DWORD>(length < largest_transfer ? length : largest_transfer);
    if (!windows_file_calls().write_at(handle_of(fd), data, count,
                                       static_cast<std::uint64_t>(offset), &put)) {
        return fail_with_last_error();
    }
    return static_cast<ssize_t>(put);
}
int FileCalls::fsync(int fd) {
    return windows_file_calls().flush(handle_of(fd)) ? 0 : fail_with_last_error();
}
int FileCalls::fchmod(int, mode_t) {
    return unsupported();
}
int FileCalls::fchown(int, uid_t, gid_t) {
    return unsupported();
}
ssize_t FileCalls::fgetxattr(int, const char*, void*, std::size_t) {
    return unsupported();
}
int FileCalls::fsetxattr(int, const char*, const void*, std::size_t) {
    return unsupported();
}
int FileCalls::fremovexattr(int, const char*) {
    return unsupported();
}
int FileCalls::linkat(int, const char*, int, const char*, int) {
    return unsupported();
}
int FileCalls::renameat2(int, const char*, int, const char*, unsigned) {
    return unsupported();
}
int FileCalls::unlinkat(int, const char*, int) {
    return unsupported();
}
// A file's holes are not asked for: the wipe overwrites the whole file.
off_t FileCalls::seek_data(int, off_t) {
    errno = EINVAL;
    return -1;
}
off_t FileCalls::seek_hole(int, off_t) {
    errno = EINVAL;
    return -1;
}
int FileCalls::scan_folder(int, const std::function<bool(std::string_view)>&) {
    return unsupported();
}
int FileCalls::trash(const std::string& host_path) {
    return move_host_file_to_trash(host_path);
}
// Windows' cache manager writes behind by itself.
void FileCalls::start_writeback(int) {}

FileCalls& file_calls() {
    return installed ? *installed : system_calls;
}

void set_file_calls(FileCalls* calls) {
    installed = calls;
}

}  // namespace platform
