/*
 * Opens the file behind a Windows path for reading, but only if it is a regular file. The path is
 * first resolved to a host path and judged by its status without being opened; the constructor
 * then opens it and checks that the descriptor has the same device and inode. A descriptor is kept
 * only when the state ends as regular.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "file_calls.h"
#include "files/resolve.h"
#include "read_blocks.h"

namespace platform {
namespace {

// The path, device and inode are filled in only for a regular file; a refusal carries just its
// state and error.
struct Look {
    FileState state = FileState::missing;
    int error = ENOENT;
    std::string host;
    bool through_link = false;
    dev_t device = 0;
    ino_t inode = 0;
};

Look refused(FileState state, int error) {
    Look look;
    look.state = state;
    look.error = error;
    return look;
}

// Classifies the entry by its status alone: a link is followed only to see what it leads to.
Look look_up(const char* windows_path) {
    winpath::Resolution found = winpath::resolve(windows_path);
    switch (found.lookup) {
        case winpath::Lookup::found:
            break;
        case winpath::Lookup::ambiguous:
            return refused(FileState::cannot_open, ENOTUNIQ);
        case winpath::Lookup::missing:
        case winpath::Lookup::no_folder:
        case winpath::Lookup::unmapped:
            return refused(FileState::missing, ENOENT);
    }
    struct stat info {};
    if (file_calls().fstatat(AT_FDCWD, found.host.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return refused(errno == ENOENT ? FileState::missing : FileState::cannot_open, errno);
    }
    Look look;
    look.through_link = S_ISLNK(info.st_mode);
    // This second call overwrites info with the status of the link's target. A dangling link fails
    // with ENOENT and so counts as missing.
    if (look.through_link && file_calls().fstatat(AT_FDCWD, found.host.c_str(), &info, 0) != 0) {
        return refused(errno == ENOENT ? FileState::missing : FileState::cannot_open, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return refused(FileState::not_regular, 0);
    }
    look.state = FileState::regular;
    look.error = 0;
    look.host = std::move(found.host);
    look.device = info.st_dev;
    look.inode = info.st_ino;
    return look;
}

}  // namespace

FileState look_at(const char* windows_path) {
    return look_up(windows_path).state;
}

RegularFile::RegularFile(const char* windows_path) {
    const Look look = look_up(windows_path);
    state_ = look.state;
    error_ = look.error;
    if (state_ != FileState::regular) {
        return;
    }
    // Where the name was no link, it must not have become one; where it was, the file it leads
    // to now is checked below.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (look.through_link ? 0 : O_NOFOLLOW);
    // If a FIFO has taken the name since the look, O_NONBLOCK keeps this open from waiting for a
    // writer.
    fd_ = file_calls().openat(AT_FDCWD, look.host.c_str(), flags, 0);
    if (fd_ < 0) {
        state_ = FileState::cannot_open;
        error_ = errno;
        return;
    }
    struct stat info {};
    if (file_calls().fstat(fd_, &info) != 0) {
        state_ = FileState::cannot_open;
        error_ = errno;
    } else if (!S_ISREG(info.st_mode) || info.st_dev != look.device || info.st_ino != look.inode) {
        // A different regular file ends here too: inode 7 at the look and 9 now gives not_regular,
        // with error 0 because no call failed.
        state_ = FileState::not_regular;
        error_ = 0;
    }
    if (state_ != FileState::regular) {
        file_calls().close(fd_);
        fd_ = -1;
    }
}

}  // namespace platform
