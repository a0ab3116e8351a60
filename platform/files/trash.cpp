#include "trash.h"

#include <cerrno>

#include "files/gio_trash.h"
#include "files/resolve.h"

namespace platform {
namespace {

// The process's own, for its life: ended at exit, after a load begun ahead is done.
GioTrash& gio_trash() {
    static GioTrash trash(KEZMOR_GIO_SONAME);
    return trash;
}

}  // namespace

void prepare_trash() {
    gio_trash().load_ahead();
}

int move_host_file_to_trash(const std::string& host_path) {
    return gio_trash().move(host_path);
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
