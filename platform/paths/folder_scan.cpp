/*
 * Feeds a folder's entries to a visitor that can stop early, and finds a path's parent from its
 * text alone.
 */
#include "folder_scan.h"

#include <dirent.h>

#include <memory>

namespace winpath {

bool scan_folder(const std::string& folder, const std::function<bool(std::string_view)>& visit) {
    struct Closer {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    std::unique_ptr<DIR, Closer> dir(opendir(folder.c_str()));
    if (!dir) {
        return false;
    }
    while (const dirent* item = readdir(dir.get())) {
        // The view points into readdir's entry, so a visitor must copy a name it wants to keep.
        std::string_view name = item->d_name;
        if (name != "." && name != ".." && !visit(name)) {
            break;
        }
    }
    return true;
}

std::string parent_folder(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : host_path.substr(0, slash);
}

}  // namespace winpath
