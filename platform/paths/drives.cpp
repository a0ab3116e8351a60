/*
 * Maps drive letters, in upper case only, to host folders, using the environment or the
 * executable's own place.
 */
#include "drives.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace winpath {

std::string executable_dir() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return ".";
        }
        // readlink cuts a long path without an error, so a full buffer is read again at twice the
        // size: 4096, then 8192.
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(n));
            return path.substr(0, path.rfind('/'));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> drive_root(char drive) {
    if (drive == 'Z') {
        return std::string("/");
    }
    if (drive != 'C') {
        return std::nullopt;
    }
    // An empty variable counts as unset.
    if (const char* configured = std::getenv("KEZMOR_DRIVE_C"); configured && *configured) {
        return std::string(configured);
    }
    return executable_dir() + "/../share/kezmor/drive_c";
}

}  // namespace winpath
