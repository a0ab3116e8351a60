#include "files/resolve.h"

#include "files/file_calls.h"
#include "paths/drives.h"
#include "paths/win_path.h"

namespace winpath {
namespace {

enum class Match { none, one, several, unreadable };

// Looks for `name` in `folder` regardless of letter case; on a single match puts the entry's own
// spelling in `entry`.
Match find_entry(const std::string& folder, const std::string& name, std::string& entry) {
    Match match = Match::none;
    const bool readable =
        platform::file_calls().scan_named_folder(folder.c_str(), [&](std::string_view candidate) {
            if (!equal_fold(candidate, name)) {
                return true;
            }
            if (match == Match::one) {
                match = Match::several;
                return false;
            }
            match = Match::one;
            entry = candidate;
            return true;
        }) == 0;
    return readable ? match : Match::unreadable;
}

bool is_folder(const std::string& host) {
    return platform::file_calls().scan_named_folder(host.c_str(),
                                                    [](std::string_view) { return false; }) == 0;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

Resolution resolve(std::string_view windows_path) {
    auto path = normalise(windows_path);
    if (!path) {
        return {Lookup::unmapped, {}};
    }
    auto root = drive_root(path->drive);
    if (!root) {
        return {Lookup::unmapped, {}};
    }
    // Each folder on the way is read as one: a scan that fails (no folder there, or one that
    // cannot be read) is a missing folder. The drive's root alone is only looked at.
    std::string host = *root;
    if (path->components.empty()) {
        return is_folder(host) ? Resolution{Lookup::found, host}
                               : Resolution{Lookup::no_folder, {}};
    }
    for (size_t i = 0; i < path->components.size(); ++i) {
        const std::string& component = path->components[i];
        const bool last = i + 1 == path->components.size();
        std::string entry;
        switch (find_entry(host, component, entry)) {
            case Match::one:
                host = join(host, entry);
                break;
            case Match::several:
                return {Lookup::ambiguous, {}};
            case Match::none:
                if (last) {
                    return {Lookup::missing, join(host, component)};
                }
                return {Lookup::no_folder, {}};
            case Match::unreadable:
                return {Lookup::no_folder, {}};
        }
    }
    return {Lookup::found, host};
}

}  // namespace winpath
