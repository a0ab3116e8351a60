/*
 * Passes file calls on to the base class and, once one that changes the disk has succeeded,
 * appends a line for it to the record. Paths are reduced to the identity of the holding folder and
 * a last component. One lock guards the lines, their count and the position in the bytes file,
 * because calls come from several threads. Refused calls return before the system is asked and
 * leave no line.
 */
#include "recording_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // RENAME_NOREPLACE, RENAME_EXCHANGE
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

// renameat2 stores the caller's flags in the record unchanged, so a reader comparing them with
// no_replace needs the two values to be equal.
static_assert(RENAME_NOREPLACE == no_replace, "the record's flag is Linux's own");

namespace {

FileKey key_of(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// A failed fstat gives the all-zero key instead of an error, so the call is still recorded.
FileKey key_of_fd(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? key_of(info) : FileKey{};
}

// The folder that holds `name` as seen from `folder` (a descriptor or AT_FDCWD), and the name's
// last component.
std::pair<FileKey, std::string> place_of(int folder, const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        struct stat info {};
        // AT_FDCWD is a marker and no open descriptor, so fstat cannot take it; the current folder
        // is asked for by path.
        const bool known =
            folder == AT_FDCWD ? ::stat(".", &info) == 0 : ::fstat(folder, &info) == 0;
        return {known ? key_of(info) : FileKey{}, name};
    }
    // "a/b/c.txt" gives the parent "a/b" and the name "c.txt". For "/c.txt" the slash is at 0 and
    // the substring would be empty, hence the explicit "/".
    const std::string parent = slash == 0 ? "/" : name.substr(0, slash);
    struct stat info {};
    const bool known = ::fstatat(folder, parent.c_str(), &info, 0) == 0;
    return {known ? key_of(info) : FileKey{}, name.substr(slash + 1)};
}

// The kind is left at its default, which is unmodelled.
RecordedCall unmodelled(const std::string& text) {
    RecordedCall call;
    call.text = text;
    return call;
}

}  // namespace

RecordingCalls::RecordingCalls(const std::string& path, const std::string& trash_files,
                               Refusals refusals)
    : trash_files_(trash_files), refusals_(refusals) {
    // "w" empties an earlier record at the same path, and "e" closes the stream's descriptor on
    // exec. A stream that fails to open stays null, and the writers check for that.
    calls_ = std::fopen(path.c_str(), "we");
    bytes_ = std::fopen((path + ".bytes").c_str(), "we");
}

RecordingCalls::~RecordingCalls() {
    if (calls_) {
        std::fclose(calls_);
    }
    if (bytes_) {
        std::fclose(bytes_);
    }
}

void RecordingCalls::add(const RecordedCall& call) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (calls_) {
        std::fprintf(calls_, "%s\n", to_line(call).c_str());
    }
    // Counted even when there is no stream to write to, so it tells how many calls were added, not
    // how many lines were written.
    ++recorded_;
}

std::size_t RecordingCalls::count() {
    const std::lock_guard<std::mutex> hold(lock_);
    return recorded_;
}

int RecordingCalls::openat(int folder, const char* name, int flags, mode_t mode) {
    // O_TMPFILE contains the bit of O_DIRECTORY, so all its bits must be compared; a test for
    // non-zero would take the opening of a folder for an unnamed file.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && refusals_.unnamed_files) {
        errno = EOPNOTSUPP;
        return -1;
    }
    struct stat existing {};
    // Asked before the open, because afterwards the name exists either way. With O_EXCL no lookup
    // is needed: success alone proves that the file is new.
    const bool existed = (flags & O_CREAT) != 0 && (flags & O_EXCL) == 0 &&
                         ::fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) == 0;
    const int fd = FileCalls::openat(folder, name, flags, mode);
    if (fd < 0) {
        return fd;
    }
    if (unnamed) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::create_unnamed;
        call.file = key_of_fd(fd);
        add(call);
    } else if ((flags & O_CREAT) != 0 && !existed) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::create;
        call.file = key_of_fd(fd);
        std::tie(call.folder, call.name) = place_of(folder, name);
        add(call);
    } else if ((flags & O_TRUNC) != 0) {
        // Reached only when the open created nothing, so this cuts an existing file to zero
        // length, which no other kind describes. A new file opened with O_TRUNC is simply a
        // creation.
        add(unmodelled(std::string("open with O_TRUNC: ") + name));
    }
    return fd;
}

ssize_t RecordingCalls::pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    const ssize_t written = FileCalls::pwrite(fd, data, length, offset);
    if (written <= 0) {
        return written;
    }
    RecordedCall call;
    call.kind = RecordedCall::Kind::write;
    call.file = key_of_fd(fd);
    call.offset = offset;
    // The length is what the system took, not what was asked: if 4096 of 65536 bytes were written,
    // the record says 4096, and only those are checked for zeros and saved.
    call.length = written;
    const auto* bytes = static_cast<const char*>(data);
    const bool zeros = std::all_of(bytes, bytes + written, [](char c) { return c == 0; });
    // Held from choosing the payload to writing the line, so that no other write can take the same
    // position. add would take this lock again and std::mutex is not recursive, so its work is
    // repeated below.
    const std::lock_guard<std::mutex> hold(lock_);
    if (!zeros) {
        // If the first write has 100 bytes that are not all zero, its payload is 0. A following
        // write of zeros keeps -1 and moves nothing, and the next one with data gets 100.
        call.payload = bytes_written_;
        if (bytes_) {
            std::fwrite(bytes, 1, static_cast<std::size_t>(written), bytes_);
        }
        bytes_written_ += written;
    }
    if (calls_) {
        std::fprintf(calls_, "%s\n", to_line(call).c_str());
    }
    ++recorded_;
    return written;
}

int RecordingCalls::fsync(int fd) {
    // A flush makes durable what was done before it began: a write that another thread ends while
    // it runs may or may not be on the disk when it returns.
    const std::size_t covers = count();
    const int result = FileCalls::fsync(fd);
    if (result == 0) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::flush;
        call.file = key_of_fd(fd);
        call.covers = covers;
        add(call);
    }
    return result;
}

int RecordingCalls::linkat(int from_folder, const char* from, int to_folder, const char* to,
                           int flags) {
    struct stat source {};
    // With AT_EMPTY_PATH and an empty name the descriptor itself is what gets linked, which is how
    // an unnamed file receives its name. Otherwise a symbolic link is followed only if the link
    // call follows it.
    const bool known =
        (flags & AT_EMPTY_PATH) != 0 && *from == '\0'
            ? ::fstat(from_folder, &source) == 0
            : ::fstatat(from_folder, from, &source,
                        (flags & AT_SYMLINK_FOLLOW) != 0 ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    const int result = FileCalls::linkat(from_folder, from, to_folder, to, flags);
    if (result == 0) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::link;
        call.file = known ? key_of(source) : FileKey{};
        std::tie(call.folder, call.name) = place_of(to_folder, to);
        add(call);
    }
    return result;
}

int RecordingCalls::renameat2(int from_folder, const char* from, int to_folder, const char* to,
                              unsigned flags) {
    if ((flags & RENAME_NOREPLACE) != 0 && refusals_.no_replace_rename) {
        errno = EINVAL;
        return -1;
    }
    // Both places are looked up before the rename, while the paths still lead where the call
    // itself will find them.
    const auto [folder, name] = place_of(from_folder, from);
    const auto [to_place, to_name] = place_of(to_folder, to);
    const int result = FileCalls::renameat2(from_folder, from, to_folder, to, flags);
    if (result == 0) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::rename;
        call.folder = folder;
        call.name = name;
        call.to_folder = to_place;
        call.to_name = to_name;
        call.flags = flags;
        // Clearing the no-replace bit leaves 0 for flags 0 and 1, which are recorded as a rename.
        // RENAME_EXCHANGE, 2, leaves 2 and becomes an unmodelled call.
        add((flags & ~static_cast<unsigned>(RENAME_NOREPLACE)) == 0
                ? call
                : unmodelled("rename with flags " + std::to_string(flags)));
    }
    return result;
}

int RecordingCalls::unlinkat(int folder, const char* name, int flags) {
    const auto [place, leaf] = place_of(folder, name);
    const int result = FileCalls::unlinkat(folder, name, flags);
    if (result == 0) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::remove;
        call.folder = place;
        call.name = leaf;
        // Any flag, such as AT_REMOVEDIR, makes the removal unmodelled.
        add(flags == 0 ? call : unmodelled(std::string("a folder removed: ") + name));
    }
    return result;
}

int RecordingCalls::trash(const std::string& host_path) {
    struct stat moved {};
    // The identity must be taken before the move, since afterwards the path no longer leads to the
    // file.
    const bool known = ::stat(host_path.c_str(), &moved) == 0;
    const auto [folder, name] = place_of(AT_FDCWD, host_path);
    const int result = FileCalls::trash(host_path);
    if (result != 0) {
        return result;
    }
    // This stands unless the search below finds the file: it also covers a failed stat, a trash
    // folder that cannot be opened and a file that went elsewhere.
    RecordedCall call = unmodelled("a move to another trash than " + trash_files_);
    if (DIR* listing = known ? ::opendir(trash_files_.c_str()) : nullptr) {
        while (const dirent* entry = ::readdir(listing)) {
            struct stat there {};
            // Compared by device and inode, because the trash may give the file another name when
            // its own is taken; to_name is the name found here.
            if (::fstatat(::dirfd(listing), entry->d_name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                key_of(there) == key_of(moved)) {
                call = {};
                call.kind = RecordedCall::Kind::trash;
                call.folder = folder;
                call.name = name;
                call.to_name = entry->d_name;
            }
        }
        ::closedir(listing);
    }
    add(call);
    return result;
}
