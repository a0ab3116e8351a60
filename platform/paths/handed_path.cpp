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
    std::vector<std::string_view> parts;
    const std::string_view text = whole;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('/', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(pos, end - pos);
        pos = end + 1;
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string clean;
    for (const std::string_view part : parts) {
        clean += '/';
        clean += part;
    }
    return clean.empty() ? "/" : clean;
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
