/*
 * Puts the start folder before a relative path, then resolves the dots by text: `a/../b` from
 * `/home` gives `/home/b`.
 */
#include "handed_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host_path.h"

namespace winpath {
namespace {

std::string start_folder() {
    // Remembered from the first call, so a later change of folder has no effect.
    static const std::string folder = [] {
        std::vector<char> buffer(4096);
        while (!getcwd(buffer.data(), buffer.size())) {
            // ERANGE only asks for a larger buffer.
            if (errno != ERANGE) {
                return std::string("/");
            }
            buffer.resize(buffer.size() * 2);
        }
        return std::string(buffer.data());
    }();
    return folder;
}

}  // namespace

std::string absolute_handed_path(std::string_view path) {
    std::string whole;
    if (path.empty() || path.front() != '/') {
        whole = start_folder() + "/";
    }
    whole += path;
    return winpath::without_dot_components(whole);
}

}  // namespace winpath
