// The key file's reading on Windows: the path is Windows' own, looked at without being opened,
// and opened for reading only when it is a file on a disk (never a device or a pipe).

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "files/errno_windows.h"
#include "files/read_blocks.h"
#include "files/regular_file.h"
#include "files/windows_file_calls.h"
#include "paths/wide_windows.h"
#include "paths/win_path.h"

namespace platform {
namespace {

struct Look {
    FileState state = FileState::missing;
    int error = ENOENT;
    std::wstring path;
};

Look look_up(const char* windows_path) {
    Look look;
    const auto name = winpath::to_file_name(windows_path ? windows_path : "");
    if (!winpath::normalise(windows_path ? windows_path : "") || !name) {
        return look;
    }
    // A link is followed, as an open would follow it, to see what it leads to.
    const DWORD attributes = windows_file_calls().get_attributes(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        fail_with_last_error();
        look.state = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? FileState::missing
                         : FileState::cannot_open;
        look.error = errno;
        return look;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        look.state = FileState::not_regular;
        look.error = 0;
        return look;
    }
    look.state = FileState::regular;
    look.error = 0;
    look.path = *name;
    return look;
}

}  // namespace

FileState look_at(const char* windows_path) {
    return look_up(windows_path).state;
}

RegularFile::RegularFile(const char* windows_path) {
    const Look look = look_up(windows_path);
    state_ = look.state;
    error_ = look.error;
    if (state_ != FileState::regular) {
        return;
    }
    WindowsFileCalls& calls = windows_file_calls();
    HANDLE handle = calls.create_file(look.path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        state_ = FileState::cannot_open;
        error_ = errno;
        return;
    }
    if (calls.get_type(handle) != FILE_TYPE_DISK) {
        calls.close_handle(handle);
        state_ = FileState::not_regular;
        error_ = 0;
        return;
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd_ < 0) {
        calls.close_handle(handle);
        state_ = FileState::cannot_open;
        error_ = EMFILE;
    }
}

}  // namespace platform
