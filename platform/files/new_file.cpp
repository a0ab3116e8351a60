#include "new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "file_calls.h"
#include "rename_new.h"

namespace platform {
namespace {

constexpr const char* access_acl = "system.posix_acl_access";

// The file's access-control list becomes the model's, or none when the model has none: a
// folder's default entries must not widen what the output allows.
int copy_acl(int from, int to) {
    FileCalls& calls = file_calls();
    std::vector<char> value(256);
    for (;;) {
        const ssize_t got = calls.fgetxattr(from, access_acl, value.data(), value.size());
        if (got >= 0) {
            return calls.fsetxattr(to, access_acl, value.data(), static_cast<std::size_t>(got));
        }
        if (errno == ERANGE) {
            value.resize(value.size() * 4);
            continue;
        }
        if (errno != ENODATA && errno != ENOTSUP) {
            return -1;
        }
        const int removed = calls.fremovexattr(to, access_acl);
        return removed == 0 || errno == ENODATA || errno == ENOTSUP ? 0 : -1;
    }
}

bool no_owners(int error) {
    return error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

int NewFile::create_beside(const HeldFile& input, Naming naming) {
    FileCalls& calls = file_calls();
    folder_ = input.folder();
    if (naming != Naming::temporary_only) {
        file_ = File(calls.openat(folder_, ".", O_TMPFILE | O_RDWR, 0600));
        // A file system without unnamed files says so with one of these; any other error is the
        // folder's own, and a named file would meet it too.
        if (!file_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return -1;
        }
        struct stat through_proc {};
        if (file_ && calls.fstatat(AT_FDCWD, fd_path(file_.fd()).c_str(), &through_proc, 0) != 0) {
            file_.close();  // it could not be given a name later
        }
        if (!file_ && naming == Naming::unnamed_only) {
            errno = EOPNOTSUPP;
            return -1;
        }
    }
    for (int attempt = 0; !file_ && attempt < 16; ++attempt) {
        temporary_ = private_name(".tmp");
        file_ = File(calls.openat(folder_, temporary_.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!file_) {
            const int error = errno;
            temporary_.clear();
            errno = error;
            if (error != EEXIST) {
                return -1;
            }
        }
    }
    return file_ ? 0 : -1;
}

int NewFile::append(const void* data, std::size_t length) {
    if (file_.write_at(size_, data, length) != 0) {
        return -1;
    }
    const std::int64_t before = size_;
    size_ += static_cast<std::int64_t>(length);
    file_.pace_writeback(before, size_);
    return 0;
}

File NewFile::open_beside(int access) const {
    FileCalls& calls = file_calls();
    File again(calls.openat(AT_FDCWD, fd_path(file_.fd()).c_str(), access, 0));
    if (!again && !temporary_.empty()) {
        again = File(calls.openat(folder_, temporary_.c_str(), access | O_NOFOLLOW, 0));
    }
    struct stat before {};
    struct stat now {};
    if (!again || calls.fstat(file_.fd(), &before) != 0 || calls.fstat(again.fd(), &now) != 0) {
        return File();
    }
    if (before.st_dev != now.st_dev || before.st_ino != now.st_ino) {
        errno = ESTALE;
        return File();
    }
    return again;
}

int NewFile::reopen(int access) {
    File again = open_beside(access);
    if (!again || file_.close() != 0) {
        return -1;
    }
    file_ = std::move(again);
    return 0;
}

int NewFile::take_access_of(const HeldFile& model) {
    FileCalls& calls = file_calls();
    struct stat info {};
    if (calls.fstat(model.file().fd(), &info) != 0 ||
        copy_acl(model.file().fd(), file_.fd()) != 0) {
        return -1;
    }
    // The input's owner can only be given by root; its group wherever the user belongs to it.
    // A file system without owners (FAT through FUSE) refuses both calls: its files all have
    // the mount's owner and bits, which is as much as the input has.
    const uid_t owner = ::geteuid() == 0 ? info.st_uid : static_cast<uid_t>(-1);
    mode_t mode = info.st_mode & 0666;
    if (calls.fchown(file_.fd(), owner, info.st_gid) != 0) {
        if (errno != EPERM && !no_owners(errno)) {
            return -1;
        }
        // The file keeps the user's own group, which must not get what the input's group had.
        mode &= ~static_cast<mode_t>(0060);
    }
    if (calls.fchmod(file_.fd(), mode) == 0) {
        return 0;
    }
    struct stat now {};
    if (!no_owners(errno) || calls.fstat(file_.fd(), &now) != 0) {
        return -1;
    }
    if ((now.st_mode & 0777 & ~info.st_mode) != 0) {
        errno = EPERM;  // it would be open to more people than the input
        return -1;
    }
    return 0;
}

int NewFile::give_name(const HeldFile& beside, const std::string& name) {
    if (const int refused = name_free_beside(beside, name); refused != 0) {
        return refused;
    }
    FileCalls& calls = file_calls();
    int result = 0;
    if (temporary_.empty()) {
        // A link never replaces an existing name.
        result = calls.linkat(AT_FDCWD, fd_path(file_.fd()).c_str(), folder_, name.c_str(),
                              AT_SYMLINK_FOLLOW);
    } else {
        result = rename_no_replace(folder_, temporary_.c_str(), folder_, name.c_str());
        if (result == 0) {
            temporary_.clear();
        }
    }
    if (result != 0) {
        return -1;
    }
    named_ = true;
    name_ = name;
    struct stat info {};
    if (calls.fstat(file_.fd(), &info) == 0) {
        named_identity_ = {info.st_dev,
                           info.st_ino,
                           info.st_nlink,
                           static_cast<std::int64_t>(info.st_size),
                           info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                           0};
    }
    return 0;
}

bool NewFile::still_named() const {
    struct stat now {};
    struct stat named {};
    FileCalls& calls = file_calls();
    return named_ && calls.fstat(file_.fd(), &now) == 0 &&
           static_cast<std::int64_t>(now.st_size) == size_ && now.st_ino == named_identity_.inode &&
           now.st_dev == named_identity_.device &&
           now.st_mtim.tv_sec * 1'000'000'000LL + now.st_mtim.tv_nsec ==
               named_identity_.modified_ns &&
           calls.fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == now.st_dev && named.st_ino == now.st_ino;
}

int NewFile::sync_folder() const {
    return file_calls().fsync(folder_) == 0 ? 0 : -1;
}

bool NewFile::discard() {
    file_.close();
    if (named_ || temporary_.empty() || left_behind_) {
        return !left_behind_;
    }
    if (file_calls().unlinkat(folder_, temporary_.c_str(), 0) != 0) {
        left_behind_ = true;  // it stays, as the caller tells the user: not tried again
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace platform
