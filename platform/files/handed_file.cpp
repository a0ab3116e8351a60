#include "handed_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "file_calls.h"
#include "files/host_to_windows.h"

namespace platform {

HandedFile check_handed_file(const std::string& absolute) {
    FileCalls& calls = file_calls();
    struct stat info {};
    if (calls.fstatat(AT_FDCWD, absolute.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return {{}, "it is not an existing file"};
    }
    // A link is offered as what it leads to, as the dialog shows it; a link to a folder is one.
    if (calls.fstatat(AT_FDCWD, absolute.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) {
        return {{}, "it is a folder"};
    }
    winpath::HostToWindows path = winpath::host_to_windows(absolute);
    return {std::move(path.windows), std::move(path.problem)};
}

}  // namespace platform
