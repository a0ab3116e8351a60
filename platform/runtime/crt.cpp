/*
 * Opens and deletes files on a POSIX system. Both calls pass the path through winpath::resolve
 * first and use the host path it finds, giving up when the lookup fails.
 */
#include "crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "paths/resolve.h"

namespace crt {
namespace {

// An open stream on a folder is no file: Windows refuses to open one.
std::FILE* refuse_folder(std::FILE* stream) {
    // A null stream passes through unchanged. The check matters for reading, since Linux lets
    // fopen open a folder with "rb".
    struct stat info {};
    if (stream && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

}  // namespace

std::FILE* fopen(const char* path, const char* mode) {
    const std::string_view m = mode;
    const bool creates = m.front() == 'w';
    if (!(m == "rb" || m == "rb+" || m == "r+b" || m == "wb")) {
        return nullptr;
    }
    winpath::Resolution found = winpath::resolve(path);
    // Only "wb" may go on with a missing name, which is then created at found.host.
    if (found.lookup != winpath::Lookup::found &&
        !(creates && found.lookup == winpath::Lookup::missing)) {
        return nullptr;
    }
    return refuse_folder(std::fopen(found.host.c_str(), mode));
}

int remove(const char* path) {
    winpath::Resolution found = winpath::resolve(path);
    if (found.lookup != winpath::Lookup::found) {
        return -1;
    }
    return ::unlink(found.host.c_str()) == 0 ? 0 : -1;
}

}  // namespace crt
