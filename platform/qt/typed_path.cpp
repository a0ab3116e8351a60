#include "typed_path.h"

#include <sys/stat.h>

#include <optional>

#include "files/host_to_windows.h"
#include "files/resolve.h"
#include "paths/host_path.h"
#include "paths/win_path.h"

namespace qtbackend {
namespace {

using Kind = TypedPath::Kind;

TypedPath refused(std::string problem) {
    return {Kind::refused, {}, {}, std::move(problem)};
}

TypedPath folder(std::string host) {
    return {Kind::folder, {}, std::move(host), {}};
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "C:\..." or "z:/...": a full Windows path.
bool is_windows_path(const std::string& typed) {
    return typed.size() >= 3 && is_letter(typed[0]) && typed[1] == ':' &&
           (typed[2] == '\\' || typed[2] == '/');
}

bool is_home_relative(const std::string& typed) {
    return typed == "~" || typed.starts_with("~/");
}

// The typed Linux path made absolute, with "." and ".." taken away by the text, as the Windows
// dialog takes them.
std::string absolute_host_path(const std::string& typed, const TypedPathContext& context) {
    std::string path = is_home_relative(typed) ? context.home + typed.substr(1)
                       : typed.front() == '/'  ? typed
                                               : context.folder + "/" + typed;
    return winpath::without_dot_components(path);
}

bool exists(const std::string& host) {
    struct stat info {};
    return lstat(host.c_str(), &info) == 0;
}

bool is_folder(const std::string& host) {
    struct stat info {};
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A host path as a path on drive Z:, unless one of its names holds a backslash, which would split
// it there.
std::optional<std::string> on_drive_z(const std::string& host) {
    if (host.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    std::string windows = "Z:" + host;
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

TypedPath file_at(std::string windows, std::string host, const TypedPathContext& context) {
    if (windows.size() + 1 > context.max_path) {
        return refused("its path is longer than " + std::to_string(context.max_path - 1) +
                       " characters");
    }
    return {Kind::file, std::move(windows), std::move(host), {}};
}

// A host file, named as the program will see it.
TypedPath host_file(const std::string& host, const TypedPathContext& context) {
    const winpath::HostToWindows path = winpath::host_to_windows(host);
    if (!path.problem.empty()) {
        return refused(path.problem);
    }
    return file_at(path.windows, host, context);
}

// A Windows path, looked up the way the program's file system looks names up. A file typed as a
// Windows path is returned as typed (made whole); one typed as a Linux path by its own names.
TypedPath windows_lookup(const std::string& windows, bool typed_as_windows,
                         const TypedPathContext& context) {
    const auto path = winpath::normalise(windows);
    if (!path) {
        return refused("it is not a full Windows path to a file");
    }
    if (path->drive != 'C' && path->drive != 'Z') {
        return refused("only drives C: and Z: are known");
    }
    std::string name = winpath::to_string(*path);
    winpath::Resolution found = winpath::resolve(name);
    const bool has_extension =
        !path->components.empty() && path->components.back().find('.') != std::string::npos;
    if (found.lookup == winpath::Lookup::missing && !has_extension &&
        !context.default_ext.empty()) {
        name += "." + context.default_ext;
        found = winpath::resolve(name);
    }
    switch (found.lookup) {
        case winpath::Lookup::found:
            if (is_folder(found.host)) {
                return folder(found.host);
            }
            return typed_as_windows ? file_at(name, found.host, context)
                                    : host_file(found.host, context);
        case winpath::Lookup::missing:
            if (!context.must_exist) {
                return file_at(name, found.host, context);
            }
            return refused("it is not an existing file");
        case winpath::Lookup::no_folder:
            return refused("a folder on its path does not exist");
        case winpath::Lookup::ambiguous:
            return refused(
                "its name, or the name of a folder on its path, matches more than one entry "
                "apart from letter case");
        case winpath::Lookup::unmapped:
            break;
    }
    return refused("it is not a full Windows path to a file");
}

}  // namespace

TypedPath interpret_typed_path(const std::string& raw, const TypedPathContext& context) {
    // A pasted path may come in double quotes, which no Windows name can hold.
    std::string typed = raw;
    if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
        typed = typed.substr(1, typed.size() - 2);
    }
    if (typed.empty()) {
        return refused("no name was given");
    }
    // An entry of exactly the typed name is that entry, however its name reads.
    const std::string host = absolute_host_path(typed, context);
    if (exists(host)) {
        return is_folder(host) ? folder(host) : host_file(host, context);
    }
    if (is_windows_path(typed)) {
        return windows_lookup(typed, true, context);
    }
    // Otherwise the names are looked up without regard to letter case; a relative name may be
    // written with backslashes, as on Windows.
    const bool absolute = typed.front() == '/' || is_home_relative(typed);
    const auto base = on_drive_z(absolute ? host : context.folder);
    if (!base) {
        return refused("it is not an existing file");
    }
    return windows_lookup(absolute ? *base : *base + "\\" + typed, false, context);
}

}  // namespace qtbackend
