/*
 * Carries out file operations on Windows paths with Linux calls. Paths are first turned into a
 * host path and a lookup result by winpath::resolve, and an operation goes on only if that result
 * is the one it needs: missing for a new name, found for an existing file. Other results become
 * errno through error_for. Clean-up calls may change errno, so the code saves it before them and
 * puts it back afterwards.
 */
#include "file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "paths/folder_scan.h"
#include "paths/resolve.h"
#include "paths/win_path.h"
#include "rename_new.h"

namespace platform {
namespace {

int fail(int error) {
    errno = error;
    return -1;
}

int error_for(winpath::Lookup lookup) {
    switch (lookup) {
        // An existing name is an error just for callers that wanted a free one; the others handle
        // found before they come here.
        case winpath::Lookup::found:
            return EEXIST;
        case winpath::Lookup::ambiguous:
            return ENOTUNIQ;
        case winpath::Lookup::missing:
        case winpath::Lookup::no_folder:
            return ENOENT;
        case winpath::Lookup::unmapped:
            break;
    }
    return EINVAL;
}

// Flushes a host file or folder to the disk through a descriptor of its own.
int fsync_host(const std::string& host, int flags) {
    // Read-only access is enough for fsync, and it lets the same helper open folders, which cannot
    // be opened for writing.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        return -1;
    }
    const int result = ::fsync(fd);
    // close may overwrite errno, so the value left by fsync is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result == 0 ? 0 : -1;
}

}  // namespace

bool name_is_free(const char* path) {
    return winpath::resolve(path).lookup == winpath::Lookup::missing;
}

std::FILE* create_new_file(const char* path) {
    const winpath::Resolution target = winpath::resolve(path);
    if (target.lookup != winpath::Lookup::missing) {
        fail(error_for(target.lookup));
        return nullptr;
    }
    // O_EXCL makes the creation itself fail if the name has been taken since the lookup, and mode
    // 0600 keeps the file to its owner from the first moment.
    const int fd =
        ::open(target.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        // The file already exists on disk here, so it is closed and unlinked to leave no empty
        // file behind, and the error from fdopen is restored after both calls.
        const int error = errno;
        ::close(fd);
        ::unlink(target.host.c_str());
        fail(error);
    }
    return stream;
}

int copy_permissions(const char* path, const char* like) {
    const winpath::Resolution target = winpath::resolve(path);
    const winpath::Resolution model = winpath::resolve(like);
    if (target.lookup != winpath::Lookup::found || model.lookup != winpath::Lookup::found) {
        return fail(ENOENT);
    }
    struct stat info {};
    if (stat(model.host.c_str(), &info) != 0) {
        return -1;
    }
    // The mask drops the execute and special bits: a model with 0755 gives 0644.
    return ::chmod(target.host.c_str(), info.st_mode & 0666) == 0 ? 0 : -1;
}

int commit_file(std::FILE* stream) {
    // fsync covers just what the kernel already holds, so the stream's own buffer has to be
    // written out first.
    if (std::fflush(stream) != 0) {
        return -1;
    }
    return ::fsync(fileno(stream)) == 0 ? 0 : -1;
}

int commit_folder(const char* path) {
    const winpath::Resolution found = winpath::resolve(path);
    if (found.lookup != winpath::Lookup::found) {
        return fail(error_for(found.lookup));
    }
    // The entry itself must be found, but it is its parent folder that gets flushed, since that is
    // where the name is stored.
    return fsync_host(winpath::parent_folder(found.host), O_DIRECTORY);
}

int rename_new(const char* from, const char* to) {
    const winpath::Resolution source = winpath::resolve(from);
    if (source.lookup != winpath::Lookup::found) {
        return fail(error_for(source.lookup));
    }
    const winpath::Resolution target = winpath::resolve(to);
    // The target must resolve to missing; found gives EEXIST, and a missing folder on the way
    // gives ENOENT.
    if (target.lookup != winpath::Lookup::missing) {
        return fail(error_for(target.lookup));
    }
    const int from_dir =
        ::open(winpath::parent_folder(source.host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (from_dir < 0) {
        return -1;
    }
    const int to_dir =
        ::open(winpath::parent_folder(target.host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (to_dir < 0) {
        const int error = errno;
        ::close(from_dir);
        return fail(error);
    }
    // Names are passed relative to the two open folders. For "/a/b.txt" this takes "b.txt";
    // without a slash, npos + 1 wraps to 0 and the whole string is kept.
    const std::string from_name = source.host.substr(source.host.rfind('/') + 1);
    const std::string to_name = target.host.substr(target.host.rfind('/') + 1);
    const int result = rename_no_replace(from_dir, from_name.c_str(), to_dir, to_name.c_str());
    const int error = errno;
    ::close(from_dir);
    ::close(to_dir);
    errno = error;
    return result;
}

bool names_same_file(const char* a, const char* b) {
    const winpath::Resolution first = winpath::resolve(a);
    const winpath::Resolution second = winpath::resolve(b);
    struct stat one {};
    struct stat two {};
    // Inode numbers are unique only within one file system, so the device must match too. stat
    // follows links, so a link and its target count as the same file.
    return first.lookup == winpath::Lookup::found && second.lookup == winpath::Lookup::found &&
           stat(first.host.c_str(), &one) == 0 && stat(second.host.c_str(), &two) == 0 &&
           one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

int commit_path(const char* path) {
    const winpath::Resolution found = winpath::resolve(path);
    if (found.lookup != winpath::Lookup::found) {
        return fail(error_for(found.lookup));
    }
    // With O_NOFOLLOW a symbolic link as the last component makes the open fail instead of
    // flushing the link's target.
    return fsync_host(found.host, O_NOFOLLOW);
}

void start_writeback(std::FILE* stream) {
    if (std::fflush(stream) == 0) {
        ::sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

bool in_same_folder(const char* a, const char* b) {
    const auto first = winpath::normalise(a);
    const auto second = winpath::normalise(b);
    if (!first || !second || first->drive != second->drive ||
        first->components.size() != second->components.size()) {
        return false;
    }
    // The last component is the entry's own name and is left out. Writing i + 1 < size, not i <
    // size - 1, avoids unsigned wrap-around when there are no components.
    for (size_t i = 0; i + 1 < first->components.size(); ++i) {
        if (!winpath::equal_fold(first->components[i], second->components[i])) {
            return false;
        }
    }
    return true;
}

bool is_link(const char* path) {
    const winpath::Resolution found = winpath::resolve(path);
    struct stat info {};
    // lstat describes the link itself, where stat would describe what it points to.
    return found.lookup == winpath::Lookup::found && lstat(found.host.c_str(), &info) == 0 &&
           S_ISLNK(info.st_mode);
}

}  // namespace platform
