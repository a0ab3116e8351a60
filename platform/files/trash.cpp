#include "trash.h"

#include <gio/gio.h>

#include <cerrno>

#include "files/resolve.h"

namespace platform {
namespace {

// GIO reports its failures as its own codes, made from the errno of the call that failed; the
// caller of a trash move speaks errno.
int errno_for(const GError* error) {
    if (error->domain != G_IO_ERROR) {
        return EIO;
    }
    switch (error->code) {
        case G_IO_ERROR_NOT_FOUND:
            return ENOENT;
        case G_IO_ERROR_EXISTS:
            return EEXIST;
        case G_IO_ERROR_IS_DIRECTORY:
            return EISDIR;
        case G_IO_ERROR_NOT_DIRECTORY:
            return ENOTDIR;
        case G_IO_ERROR_FILENAME_TOO_LONG:
            return ENAMETOOLONG;
        case G_IO_ERROR_INVALID_FILENAME:
        case G_IO_ERROR_INVALID_ARGUMENT:
            return EINVAL;
        case G_IO_ERROR_TOO_MANY_LINKS:
            return ELOOP;
        case G_IO_ERROR_NO_SPACE:
            return ENOSPC;
        case G_IO_ERROR_PERMISSION_DENIED:
            return EACCES;
        case G_IO_ERROR_READ_ONLY:
            return EROFS;
        case G_IO_ERROR_BUSY:
            return EBUSY;
        case G_IO_ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        // No usable trash: a system-internal mount, a trash folder that is not the user's own,
        // or a trash on another file system.
        case G_IO_ERROR_NOT_SUPPORTED:
            return ENOTSUP;
        default:
            return EIO;
    }
}

}  // namespace

int move_host_file_to_trash(const std::string& host_path) {
    // The local file system's own implementation, never a desktop daemon's: a trash move needs
    // no session bus and must not depend on one.
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), host_path.c_str());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (moved) {
        return 0;
    }
    const int code = errno_for(error);
    g_error_free(error);
    errno = code;
    return -1;
}

int move_to_trash(const char* path) {
    const winpath::Resolution found = winpath::resolve(path);
    if (found.lookup != winpath::Lookup::found) {
        errno = ENOENT;
        return -1;
    }
    return move_host_file_to_trash(found.host);
}

}  // namespace platform
