#include "handed_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host_path.h"

namespace winpath {
namespace {

std::string start_folder() {
    static const std::string folder = [] {
        std::vector<char> buffer(4096);
        while (!getcwd(buffer.data(), buffer.size())) {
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

HandedFile check_handed_file(const std::string& absolute) {
    struct stat info {};
    if (lstat(absolute.c_str(), &info) != 0) {
        return {{}, "it is not an existing file"};
    }
    if (stat(absolute.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return {{}, "it is a folder"};
    }
    HostToWindows path = host_to_windows(absolute);
    return {std::move(path.windows), std::move(path.problem)};
}

}  // namespace winpath
