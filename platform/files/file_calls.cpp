/*
 * Passes file calls on to Linux with their results and errno unchanged. The two folder scans
 * differ only in how they open the folder; one shared loop then reads the listing and fetches its
 * entries back through file_calls(), so a double that overrides only next_entry also reaches the
 * scans here. The installed pointer is a plain global without a lock: set_file_calls must not run
 * while another thread makes file calls.
 */
#include "file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "trash.h"

namespace platform {
namespace {

// Reads the folder open at listing (which it closes) as FileCalls::scan_folder says; a listing of
// -1 is the failed open, errno set.
int scan_listing(int listing, const std::function<bool(std::string_view)>& visit) {
    if (listing < 0) {
        return -1;
    }
    // On success the stream owns the descriptor and closedir closes both; on failure it is still
    // ours to close.
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        const int error = errno;
        ::close(listing);
        errno = error;
        return -1;
    }
    int result = 0;
    for (;;) {
        // readdir returns null at the end as well as on failure and leaves errno alone at the end,
        // so errno is cleared before each read: visit may have set it.
        errno = 0;
        const dirent* item = file_calls().next_entry(dir);
        if (!item) {
            result = errno == 0 ? 0 : -1;
            break;
        }
        // The view points into the stream's own entry, which the next read may overwrite; a
        // visitor that keeps a name must copy it.
        const std::string_view name = item->d_name;
        // A stop asked for by visit leaves result at 0, so it counts as success.
        if (name != "." && name != ".." && !visit(name)) {
            break;
        }
    }
    // closedir may change errno, which has to tell the caller why a read failed.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return result;
}

FileCalls system_calls;
FileCalls* installed = nullptr;

}  // namespace

int FileCalls::openat(int folder, const char* name, int flags, mode_t mode) {
    // Added for every caller, so that no descriptor opened here passes to a program started by
    // exec.
    return ::openat(folder, name, flags | O_CLOEXEC, mode);
}
int FileCalls::close(int fd) {
    return ::close(fd);
}
int FileCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileCalls::fstatat(int folder, const char* name, struct stat* info, int flags) {
    return ::fstatat(folder, name, info, flags);
}
int FileCalls::fcntl_setfl(int fd, int flags) {
    return ::fcntl(fd, F_SETFL, flags);
}
ssize_t FileCalls::pread(int fd, void* data, std::size_t length, off_t offset) {
    return ::pread(fd, data, length, offset);
}
ssize_t FileCalls::pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    return ::pwrite(fd, data, length, offset);
}
int FileCalls::fsync(int fd) {
    return ::fsync(fd);
}
off_t FileCalls::seek_data(int fd, off_t offset) {
    return ::lseek(fd, offset, SEEK_DATA);
}
off_t FileCalls::seek_hole(int fd, off_t offset) {
    return ::lseek(fd, offset, SEEK_HOLE);
}
int FileCalls::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileCalls::fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}
ssize_t FileCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size) {
    return ::fgetxattr(fd, name, value, size);
}
int FileCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}
int FileCalls::fremovexattr(int fd, const char* name) {
    return ::fremovexattr(fd, name);
}
int FileCalls::linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    return ::linkat(from_folder, from, to_folder, to, flags);
}
int FileCalls::renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) {
    return ::renameat2(from_folder, from, to_folder, to, flags);
}
int FileCalls::unlinkat(int folder, const char* name, int flags) {
    return ::unlinkat(folder, name, flags);
}
int FileCalls::scan_folder(int folder, const std::function<bool(std::string_view)>& visit) {
    // Opening "." gives the scan its own read position and a descriptor it may close; a dup would
    // share the position, and a second scan would begin where the first ended.
    return scan_listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), visit);
}

int FileCalls::scan_named_folder(const char* host_path,
                                 const std::function<bool(std::string_view)>& visit) {
    return scan_listing(::open(host_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC), visit);
}

const dirent* FileCalls::next_entry(DIR* listing) {
    return ::readdir(listing);
}

int FileCalls::trash(const std::string& host_path) {
    return move_host_file_to_trash(host_path);
}
void FileCalls::start_writeback(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

FileCalls& file_calls() {
    return installed ? *installed : system_calls;
}

// Keeps only the pointer: the caller owns the object and must keep it alive while it is installed.
void set_file_calls(FileCalls* calls) {
    installed = calls;
}

}  // namespace platform
