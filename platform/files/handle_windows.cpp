/*
 * Carries files between C runtime descriptors and Windows handles, and reads from a handle what
 * tells one file from another: the volume serial number together with the two halves of the file
 * index. The queries go through the Windows file calls in force and leave the handles open.
 */
#include "files/handle_windows.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "files/errno_windows.h"
#include "files/windows_file_calls.h"

namespace platform {
namespace {

// The high half is widened before the shift, since shifting 32 bits by 32 is undefined: high 1 and
// low 5 give 4294967301.
std::int64_t ticks(FILETIME time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

}  // namespace

HANDLE handle_of(const File& file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.fd()));
}

File file_of(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || !handle) {
        return File();
    }
    // From here the descriptor owns the handle, and closing the descriptor closes both.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        windows_file_calls().close_handle(handle);
        // Set after the close, which could otherwise overwrite it.
        errno = EMFILE;
    }
    return File(fd);
}

// Backup semantics let a folder be opened too, and the reparse flag opens a link itself instead of
// its target.
HANDLE open_to_look(const std::wstring& path) {
    return windows_file_calls().create_file(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
}

bool same_file(HANDLE a, HANDLE b) {
    // When either query fails, the files count as different.
    return one_file(a, b).value_or(false);
}

std::optional<bool> one_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION two{};
    WindowsFileCalls& calls = windows_file_calls();
    if (!calls.get_information(a, &one) || !calls.get_information(b, &two)) {
        return std::nullopt;
    }
    return one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
           one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
}

bool identity_of(HANDLE handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    WindowsFileCalls& calls = windows_file_calls();
    // The second query is needed for ChangeTime, which the first structure lacks.
    if (!calls.get_information(handle, &info) ||
        !calls.get_information_ex(handle, FileBasicInfo, &times, sizeof times)) {
        fail_with_last_error();
        return false;
    }
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    identity.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // 100-nanosecond ticks, as NTFS keeps them.
    identity.modified_ns = ticks(info.ftLastWriteTime) * 100;
    identity.changed_ns = times.ChangeTime.QuadPart * 100;
    return true;
}

}  // namespace platform
