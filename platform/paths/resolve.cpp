/*
 * Turns a Windows path into a host path by walking the host's folders one component at a time.
 * normalise splits the path, drive_root gives the folder to start from, and find_entry matches
 * each component, so the result carries the spelling found on disk. A step that fails ends the
 * walk with the Lookup value that tells why.
 */
#include "resolve.h"

#include <sys/stat.h>

#include "drives.h"
#include "folder_scan.h"
#include "win_path.h"

namespace winpath {
namespace {

enum class Match { none, one, several, unreadable };

// Looks for `name` in `folder` regardless of letter case; on a single match puts the entry's own
// spelling in `entry`.
Match find_entry(const std::string& folder, const std::string& name, std::string& entry) {
    Match match = Match::none;
    const bool readable = scan_folder(folder, [&](std::string_view candidate) {
        if (!equal_fold(candidate, name)) {
            return true;
        }
        if (match == Match::one) {
            match = Match::several;
            return false;
        }
        match = Match::one;
        // With "Readme" and "README" in the folder, "readme" gives several and `entry` holds just
        // one of them, so it counts for Match::one alone.
        entry = candidate;
        return true;
    });
    return readable ? match : Match::unreadable;
}

bool is_folder(const std::string& host) {
    struct stat info {};
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join(const std::string& folder, const std::string& name) {
    // `folder` must not be empty. The root already ends in a slash: "/" and "a" give "/a", not
    // "//a".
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
    std::string host = *root;
    if (!is_folder(host)) {
        return {Lookup::no_folder, {}};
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
                // A missing last name still gives a path, in the caller's own spelling; a missing
                // name before it leaves no folder to put anything in.
                if (last) {
                    return {Lookup::missing, join(host, component)};
                }
                return {Lookup::no_folder, {}};
            case Match::unreadable:
                return {Lookup::no_folder, {}};
        }
        if (!last && !is_folder(host)) {
            return {Lookup::no_folder, {}};
        }
    }
    // A drive's root has no components, so the loop is skipped and the root itself is found.
    return {Lookup::found, host};
}

}  // namespace winpath
