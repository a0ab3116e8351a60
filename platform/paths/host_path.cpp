/*
 * Splits a path at its slashes and rebuilds it from the parts that remain, without looking at the
 * disk or its links.
 */
#include "host_path.h"

#include <vector>

namespace winpath {

std::string without_dot_components(std::string_view absolute) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos <= absolute.size()) {
        std::size_t end = absolute.find('/', pos);
        if (end == std::string_view::npos) {
            end = absolute.size();
        }
        const std::string_view part = absolute.substr(pos, end - pos);
        pos = end + 1;
        if (part == "..") {
            // At the root `..` has nothing to remove and is ignored: `/../a//b/../c` gives `/a/c`.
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

std::string parent_folder(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    // A slash at the end counts as the last one: `/a/b/` gives `/a/b`.
    return slash == 0 || slash == std::string::npos ? std::string("/") : host_path.substr(0, slash);
}

}  // namespace winpath
