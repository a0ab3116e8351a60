/*
 * Moves a file into the user's trash by renaming it, so the trash folder must be on the file's own
 * file system. trash_for picks the home trash or one at the top of that file system, the folders
 * are created as needed, and claim_name reserves a name by writing the info entry. Only then is
 * the file renamed into files/ under that name. If the rename fails, the info entry is removed
 * again and the file stays where it was.
 */
#include "trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "paths/folder_scan.h"
#include "paths/resolve.h"

namespace platform {
namespace {

std::string name_of(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string data_home() {
    // A relative XDG_DATA_HOME is ignored, as the base directory rules ask; HOME comes next, then
    // the user's entry in the password database.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : "/";
    }
    return std::string(home) + "/.local/share";
}

std::optional<dev_t> device_of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

bool make_folder(const std::string& path) {
    // A folder that already exists is fine, but lstat then makes sure that it is a real folder and
    // not a file or a symbolic link.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

bool make_folders(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Missing parents are made first, by recursion. The test slash > 0 ends it at the root, and a
    // parent that stat can reach is left as it is, even through a link.
    if (slash != std::string::npos && slash > 0 && !device_of(path.substr(0, slash))) {
        if (!make_folders(path.substr(0, slash))) {
            return false;
        }
    }
    return make_folder(path);
}

// The top of the file system that holds `folder`.
std::string mount_top(std::string folder, dev_t device) {
    // Climbs while the parent is still on the same device. For /media/usb/a, with /media on
    // another device, it stops at /media/usb.
    while (folder != "/") {
        const std::string parent = winpath::parent_folder(folder);
        if (device_of(parent) != device) {
            break;
        }
        folder = parent;
    }
    return folder;
}

struct TrashPlace {
    std::string trash;  // the folder holding files/ and info/
    std::string top;    // the file system's top, or empty for the home trash (absolute Path=)
};

std::optional<TrashPlace> trash_for(const std::string& file, dev_t device) {
    const std::string home_trash = data_home() + "/Trash";
    const std::string home_base = data_home();
    // The data folder is created before its device is asked for, since a missing folder has none
    // to compare.
    if (make_folders(home_base) && device_of(home_base) == device) {
        return TrashPlace{home_trash, {}};
    }
    const std::string top = mount_top(winpath::parent_folder(file), device);
    const std::string uid = std::to_string(getuid());
    // An empty prefix for the root avoids a path that begins with two slashes.
    const std::string shared = (top == "/" ? std::string() : top) + "/.Trash";
    struct stat info {};
    // The shared folder is used only if it is a real folder with the sticky bit, which stops users
    // from removing each other's entries. Otherwise the user gets a separate .Trash-uid folder.
    if (lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        return TrashPlace{shared + "/" + uid, top};
    }
    return TrashPlace{(top == "/" ? std::string() : top) + "/.Trash-" + uid, top};
}

// Works byte by byte and keeps slashes: "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes
// two escapes.
std::string url_escape(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char byte : path) {
        // Where char is signed, bytes from 0x80 up are negative and would index outside hex
        // without this cast.
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            out += byte;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string deletion_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take just part of the text, so the loop goes on from what is done; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates the info entry under the first free name; returns that name.
std::optional<std::string> claim_name(const TrashPlace& place, const std::string& file) {
    const std::string base = name_of(file);
    std::string recorded = file;
    if (!place.top.empty() && place.top != "/") {
        // Outside the home trash the path is recorded relative to the top: with top /media/usb,
        // /media/usb/a/b.txt is recorded as a/b.txt. The + 1 skips the slash, which is why a top
        // of "/" is excluded above.
        recorded = file.substr(place.top.size() + 1);
    }
    const std::string info =
        "[Trash Info]\nPath=" + url_escape(recorded) + "\nDeletionDate=" + deletion_date() + "\n";
    // The names tried for a.txt are a.txt, a.txt.2, a.txt.3 and so on up to a.txt.9999.
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string info_path = place.trash + "/info/" + name + ".trashinfo";
        struct stat existing {};
        // Catches a trashed file that has lost its info entry, whose name would otherwise look
        // free.
        if (lstat((place.trash + "/files/" + name).c_str(), &existing) == 0) {
            continue;
        }
        // O_EXCL makes creating the entry the reservation: if two processes try one name, one of
        // them gets EEXIST and moves on to the next.
        const int fd =
            ::open(info_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        const bool written = write_all(fd, info);
        // Kept so that a failed write is reported with its own error and not with one from close
        // or unlink.
        const int error = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(info_path.c_str());
            errno = written ? errno : error;
            return std::nullopt;
        }
        return name;
    }
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace

int move_to_trash(const char* path) {
    const winpath::Resolution found = winpath::resolve(path);
    if (found.lookup != winpath::Lookup::found) {
        errno = ENOENT;
        return -1;
    }
    return move_host_file_to_trash(found.host);
}

int move_host_file_to_trash(const std::string& host) {
    const winpath::Resolution found{winpath::Lookup::found, host};
    struct stat info {};
    if (lstat(found.host.c_str(), &info) != 0) {
        return -1;
    }
    const auto place = trash_for(found.host, info.st_dev);
    if (!place || !make_folders(place->trash) || !make_folder(place->trash + "/files") ||
        !make_folder(place->trash + "/info")) {
        return -1;
    }
    // Asked again now that the folder exists, because the trash folder itself may be a mount of
    // its own, and a rename cannot cross file systems.
    if (device_of(place->trash) != info.st_dev) {
        errno = EXDEV;
        return -1;
    }
    const auto name = claim_name(*place, found.host);
    if (!name) {
        return -1;
    }
    const std::string target = place->trash + "/files/" + *name;
    // RENAME_NOREPLACE refuses the move if something has appeared under the claimed name in files/
    // since it was checked.
    if (::renameat2(AT_FDCWD, found.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
        0) {
        const int error = errno;
        ::unlink((place->trash + "/info/" + *name + ".trashinfo").c_str());
        errno = error;
        return -1;
    }
    return 0;
}

}  // namespace platform
