/*
 * Turns an absolute host path into a Z: path one component at a time, giving up with a reason at
 * the first component that fails. Each name is judged by its text first, and only then is its
 * folder scanned for a letter-case twin. The Windows result and the host folder walked so far grow
 * together, after both checks pass.
 */
#include "files/host_to_windows.h"

#include "files/file_calls.h"
#include "paths/win_path.h"

namespace winpath {
namespace {

bool has_case_twin(const std::string& folder, std::string_view name) {
    bool twin = false;
    platform::file_calls().scan_named_folder(
        folder.empty() ? "/" : folder.c_str(), [&](std::string_view candidate) {
            // Each visit overwrites the flag, so the scan has to end at the first twin or a later
            // entry would clear it.
            twin = candidate != name && equal_fold(candidate, name);
            return !twin;
        });
    return twin;
}

std::string expressibility_problem(std::string_view name) {
    for (char c : name) {
        if (is_forbidden_name_char(static_cast<unsigned char>(c))) {
            return "its name holds a character that Windows file names cannot hold";
        }
    }
    // back() needs a non-empty name; the caller skips empty components before it gets here.
    if (name.back() == '.' || name.back() == ' ') {
        return "its name ends in a dot or a space, which Windows file names cannot do";
    }
    if (is_device_name(name)) {
        return "its name is reserved for a device on Windows";
    }
    return {};
}

// A name in double quotes, for messages. (Built by appending: GCC 12 at -O3 warns wrongly about
// a literal joined in front of a temporary string.)
std::string quoted(std::string_view name) {
    std::string text = "\"";
    text += name;
    text += '"';
    return text;
}

}  // namespace

HostToWindows host_to_windows(std::string_view host_path) {
    if (host_path.empty() || host_path.front() != '/') {
        return {{}, "the path is not absolute"};
    }
    std::string windows = "Z:";
    std::string folder;  // host folder walked so far, "" for the root
    size_t pos = 1;
    // For "/a/" the last pass starts at 3, the path's size, and yields an empty name that is
    // skipped.
    while (pos <= host_path.size()) {
        size_t end = host_path.find('/', pos);
        if (end == std::string_view::npos) {
            end = host_path.size();
        }
        std::string_view name = host_path.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        // Tested before the general check, which would blame the trailing dot instead.
        if (name == "..") {
            return {{}, "the path holds a \"..\" component"};
        }
        if (auto problem = expressibility_problem(name); !problem.empty()) {
            return {{}, quoted(name) + ": " + problem};
        }
        if (has_case_twin(folder, name)) {
            return {{},
                    quoted(name) +
                        " shares its name with another entry of its folder apart from letter "
                        "case"};
        }
        windows += '\\';
        windows += name;
        folder += '/';
        folder += name;
    }
    // Without the backslash, "Z:" would mean the drive's current folder, not its root.
    if (windows == "Z:") {
        windows += '\\';
    }
    return {windows, {}};
}

}  // namespace winpath
