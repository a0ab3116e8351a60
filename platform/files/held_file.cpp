#include "held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "file_calls.h"
#include "files/resolve.h"
#include "paths/host_path.h"
#include "paths/win_path.h"
#include "rename_new.h"

namespace platform {
namespace {

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::folder;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::fifo;
    }
    if (S_ISCHR(mode)) {
        return FileKind::character_device;
    }
    if (S_ISBLK(mode)) {
        return FileKind::block_device;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::socket;
    }
    if (S_ISLNK(mode)) {
        return FileKind::link;
    }
    return FileKind::other;
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identity_of(const struct stat& info) {
    return {info.st_dev,
            info.st_ino,
            info.st_nlink,
            static_cast<std::int64_t>(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

bool same_inode(const struct stat& info, const FileIdentity& identity) {
    return info.st_dev == identity.device && info.st_ino == identity.inode;
}

// UTF-16 code units of a UTF-8 name: what FAT, exFAT and NTFS count.
std::size_t utf16_units(const std::string& name) {
    std::size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;  // four-byte sequences need a surrogate pair
        }
    }
    return units;
}

}  // namespace

HeldFile::Hold HeldFile::hold(const std::string& windows_path) {
    const winpath::Resolution found = winpath::resolve(windows_path);
    if (found.lookup != winpath::Lookup::found) {
        errno = found.lookup == winpath::Lookup::ambiguous ? ENOTUNIQ : ENOENT;
        return Hold::cannot_open;
    }
    folder_host_ = winpath::parent_folder(found.host);
    name_ = found.host.substr(found.host.rfind('/') + 1);
    FileCalls& calls = file_calls();
    folder_ = File(calls.openat(AT_FDCWD, folder_host_.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (!folder_) {
        return Hold::cannot_open;
    }
    // Opening a device runs its driver: look first, without following a link.
    struct stat info {};
    if (calls.fstatat(folder(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return Hold::cannot_open;
    }
    kind_ = kind_of(info.st_mode);
    if (kind_ != FileKind::regular) {
        return Hold::not_regular;
    }
    file_ = File(
        calls.openat(folder(), name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    if (!file_) {
        return Hold::cannot_open;
    }
    struct stat opened {};
    if (calls.fstat(file_.fd(), &opened) != 0) {
        file_.close();
        return Hold::cannot_open;
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        // Another file took the name between the look and the open.
        kind_ = kind_of(opened.st_mode);
        file_.close();
        errno = ESTALE;
        return kind_ == FileKind::regular ? Hold::cannot_open : Hold::not_regular;
    }
    if (calls.fcntl_setfl(file_.fd(), O_RDONLY) != 0) {
        file_.close();
        return Hold::cannot_open;
    }
    identity_ = identity_of(opened);
    return Hold::held;
}

std::string HeldFile::host_path() const {
    return folder_host_.back() == '/' ? folder_host_ + name_ : folder_host_ + "/" + name_;
}

bool HeldFile::unchanged() const {
    struct stat now {};
    return file_ && file_calls().fstat(file_.fd(), &now) == 0 && identity_of(now) == identity_;
}

bool HeldFile::still_named() const {
    struct stat named {};
    return unchanged() &&
           file_calls().fstatat(folder(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_inode(named, identity_) && folder_still_named();
}

bool HeldFile::folder_still_named() const {
    FileCalls& calls = file_calls();
    struct stat path_folder {};
    struct stat held_folder {};
    // The folder's path is what a user (and the trash) goes by.
    return calls.fstatat(AT_FDCWD, folder_host_.c_str(), &path_folder, 0) == 0 &&
           calls.fstat(folder(), &held_folder) == 0 && path_folder.st_dev == held_folder.st_dev &&
           path_folder.st_ino == held_folder.st_ino;
}

bool HeldFile::is(const std::string& windows_path) const {
    const winpath::Resolution found = winpath::resolve(windows_path);
    struct stat info {};
    return found.lookup == winpath::Lookup::found &&
           file_calls().fstatat(AT_FDCWD, found.host.c_str(), &info, 0) == 0 &&
           same_inode(info, identity_);
}

File HeldFile::reopen(bool for_writing) const {
    const int access = (for_writing ? O_WRONLY : O_RDONLY) | O_NOCTTY;
    FileCalls& calls = file_calls();
    // Through the open file itself: the name may lead elsewhere by now. Where /proc is missing,
    // by name, and only if the name still leads to this file.
    File again(calls.openat(AT_FDCWD, fd_path(file_.fd()).c_str(), access, 0));
    if (!again && errno == ENOENT) {
        again = File(calls.openat(folder(), name_.c_str(), access | O_NOFOLLOW | O_NONBLOCK, 0));
    }
    struct stat info {};
    if (again && (calls.fstat(again.fd(), &info) != 0 || !same_inode(info, identity_))) {
        again.close();
        errno = ESTALE;
    }
    return again;
}

NameState HeldFile::name_in_folder(const std::string& name) const {
    int matches = 0;
    std::string entry;
    // The held folder itself, whatever its path leads to now.
    const auto visit = [&](std::string_view candidate) {
        if (winpath::equal_fold(candidate, name)) {
            entry = candidate;
            ++matches;
        }
        return matches < 2;
    };
    if (file_calls().scan_folder(folder(), visit) != 0) {
        return NameState::unreadable;
    }
    if (matches == 0) {
        return NameState::free;
    }
    // Two entries that differ in letter case leave nothing certain.
    struct stat info {};
    if (matches == 1 &&
        file_calls().fstatat(folder(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_inode(info, identity_)) {
        return NameState::this_file;
    }
    return NameState::other_file;
}

bool HeldFile::name_fits(const std::string& name) const {
    const long limit = ::fpathconf(folder(), _PC_NAME_MAX);
    return (limit < 0 || name.size() <= static_cast<std::size_t>(limit)) &&
           utf16_units(name) <= 255;
}

HeldFile::Removal HeldFile::remove_name() {
    FileCalls& calls = file_calls();
    aside_ = private_name(".del");
    const char* aside = aside_.c_str();
    // Set aside under a private name first: what is then unlinked is certainly this file, and it
    // is still the size that was wiped (a program that wrote to it meanwhile made it longer).
    if (rename_no_replace(folder(), name_.c_str(), folder(), aside) != 0) {
        return Removal::failed;
    }
    struct stat info {};
    const bool looked = calls.fstatat(folder(), aside, &info, AT_SYMLINK_NOFOLLOW) == 0;
    const Removal verdict = !looked                        ? Removal::failed
                            : !same_inode(info, identity_) ? Removal::other_file
                            : static_cast<std::int64_t>(info.st_size) != size() ? Removal::grown
                                                                                : Removal::removed;
    if (verdict == Removal::removed && calls.unlinkat(folder(), aside, 0) == 0) {
        return Removal::removed;
    }
    const int error = errno;
    if (rename_no_replace(folder(), aside, folder(), name_.c_str()) != 0) {
        return Removal::set_aside;
    }
    errno = error;
    return verdict == Removal::removed ? Removal::failed : verdict;
}

int HeldFile::move_to_trash() {
    // The trash takes a path: it must still lead to the held file.
    if (!still_named()) {
        errno = ESTALE;
        return -1;
    }
    FileCalls& calls = file_calls();
    if (calls.trash(host_path()) != 0) {
        return -1;
    }
    // A file saved under the name between the look and the move went in the held file's place:
    // the held file then still has its name, or (replaced) no name at all.
    struct stat held {};
    struct stat named {};
    const bool held_has_a_name = calls.fstat(file_.fd(), &held) == 0 && held.st_nlink > 0;
    const bool still_here =
        calls.fstatat(folder(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_inode(named, identity_);
    return held_has_a_name && !still_here ? 0 : -2;
}

}  // namespace platform
