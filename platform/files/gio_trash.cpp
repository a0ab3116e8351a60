#include "files/gio_trash.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {

// The calls of GIO that a move makes, as the library's headers declare them.
struct GioCalls {
    int error = 0;  // 0 when every call was found, else the errno of every move
    decltype(&g_vfs_get_local) vfs_get_local = nullptr;
    decltype(&g_vfs_get_file_for_path) vfs_get_file_for_path = nullptr;
    decltype(&g_file_trash) file_trash = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    decltype(&g_io_error_quark) io_error_quark = nullptr;  // what G_IO_ERROR calls
};

namespace {

template <typename Call>
bool find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

GioCalls load(const std::string& soname) {
    GioCalls calls;
    // Never closed: GLib's types cannot be unregistered, and the library keeps itself loaded.
    void* const library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        calls.error = ELIBACC;
        return calls;
    }
    // The library's own dependencies (GObject, GLib) are searched too.
    const bool found = find(library, "g_vfs_get_local", calls.vfs_get_local) &&
                       find(library, "g_vfs_get_file_for_path", calls.vfs_get_file_for_path) &&
                       find(library, "g_file_trash", calls.file_trash) &&
                       find(library, "g_object_unref", calls.object_unref) &&
                       find(library, "g_error_free", calls.error_free) &&
                       find(library, "g_io_error_quark", calls.io_error_quark);
    if (!found) {
        dlclose(library);
        return GioCalls{ELIBBAD};
    }
    // The local file system's types are registered at its first use, which a load ahead thus
    // takes off the move too.
    calls.vfs_get_local();
    return calls;
}

// GIO reports its failures as its own codes, made from the errno of the call that failed; the
// caller of a trash move speaks errno.
int errno_for(const GError* error, GQuark io_error) {
    if (error->domain != io_error) {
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

GioTrash::GioTrash(std::string soname) : soname_(std::move(soname)) {}

GioTrash::~GioTrash() {
    const std::lock_guard hold(starting_);
    if (loading_.joinable()) {
        loading_.join();
    }
}

void GioTrash::load_ahead() {
    const std::lock_guard hold(starting_);
    if (started_) {
        return;
    }
    started_ = true;
    try {
        loading_ = std::thread([this] { calls(); });
    } catch (const std::system_error&) {
        // The first move loads it.
    }
}

const GioCalls& GioTrash::calls() {
    // A move while the thread loads waits here until the thread's load is done.
    std::call_once(loaded_, [this] { calls_ = std::make_unique<GioCalls>(load(soname_)); });
    return *calls_;
}

int GioTrash::move(const std::string& host_path) {
    const GioCalls& gio = calls();
    if (gio.error != 0) {
        errno = gio.error;
        return -1;
    }
    // The local file system's own implementation, never a desktop daemon's: a trash move needs
    // no session bus and must not depend on one.
    GFile* file = gio.vfs_get_file_for_path(gio.vfs_get_local(), host_path.c_str());
    GError* error = nullptr;
    const bool moved = gio.file_trash(file, nullptr, &error);
    gio.object_unref(file);
    if (moved) {
        return 0;
    }
    const int code = errno_for(error, gio.io_error_quark());
    gio.error_free(error);
    errno = code;
    return -1;
}

}  // namespace platform
