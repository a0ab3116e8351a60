// The held file on Windows. The input is opened once, with read, write and delete access, sharing
// reading only: no other program can write, rename or delete it during the run. Where that open
// is refused (a read-only file, or one that only permits reading) it is held for reading alone,
// sharing reading only as well, so that it cannot be renamed or deleted during the run either,
// and the wipe then fails as any refused wipe does. The wipe is written through a duplicate of
// the held handle, and the removal goes through the held handle (its delete disposition), so no
// name can lead elsewhere.

#include <windows.h>

#include <cerrno>

#include "files/errno_windows.h"
#include "files/handle_windows.h"
#include "files/held_file.h"
#include "files/recycle_windows.h"
#include "files/trash.h"
#include "files/windows_file_calls.h"
#include "paths/wide_windows.h"
#include "paths/win_path.h"

namespace platform {
namespace {

std::wstring wide(const std::string& path) {
    return winpath::to_file_name(path).value_or(std::wstring());
}

std::wstring full_path(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return std::wstring();
    }
    std::wstring full(needed, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), needed, full.data(), nullptr));
    return full;
}

// Whether the handle may write: a write of nothing is refused on a handle without write access.
bool may_write(HANDLE handle) {
    DWORD put = 0;
    return windows_file_calls().write_at(handle, "", 0, 0, &put) != FALSE;
}

FileKind kind_of_attributes(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return FileKind::link;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return FileKind::folder;
    }
    return FileKind::regular;
}

}  // namespace

HeldFile::Hold HeldFile::hold(const std::string& windows_path) {
    // Device names (CON, NUL, ...) and malformed paths never reach CreateFile.
    const auto normal = winpath::normalise(windows_path);
    // The full path names the file in what the user is told; the calls take its long form.
    const std::wstring name = full_path(winpath::to_wide(windows_path).value_or(std::wstring()));
    if (!normal || name.empty()) {
        errno = ENOENT;
        return Hold::cannot_open;
    }
    const std::wstring call =
        winpath::needs_long_path_form(name.size()) ? winpath::long_path_form(name) : name;
    WindowsFileCalls& calls = windows_file_calls();
    const DWORD attributes = calls.get_attributes(call.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        fail_with_last_error();
        return Hold::cannot_open;
    }
    kind_ = kind_of_attributes(attributes);
    if (kind_ != FileKind::regular) {
        return Hold::not_regular;
    }
    constexpr DWORD look_only = FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = calls.create_file(call.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ, OPEN_EXISTING, look_only);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = calls.create_file(call.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                   look_only);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return Hold::cannot_open;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A type of its own that Windows does not know is a success with no error; a failure to
    // tell it has its own error, and is no kind of file.
    SetLastError(NO_ERROR);
    const DWORD type = calls.get_type(handle);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        fail_with_last_error();
        calls.close_handle(handle);
        return Hold::cannot_open;
    }
    if (type != FILE_TYPE_DISK || !calls.get_information(handle, &info) ||
        kind_of_attributes(info.dwFileAttributes) != FileKind::regular) {
        // Another thing took the name between the look and the open.
        kind_ = type == FILE_TYPE_DISK ? kind_of_attributes(info.dwFileAttributes)
                                       : FileKind::character_device;
        calls.close_handle(handle);
        errno = EBUSY;  // the name leads elsewhere now
        return kind_ == FileKind::regular ? Hold::cannot_open : Hold::not_regular;
    }
    if (!identity_of(handle, identity_)) {
        calls.close_handle(handle);
        return Hold::cannot_open;
    }
    file_ = file_of(handle);
    if (!file_) {
        return Hold::cannot_open;
    }
    const std::string full = winpath::to_ansi(name).value_or(windows_path);
    const std::size_t slash = full.rfind('\\');
    folder_host_ = full.substr(0, slash + 1);
    name_ = full.substr(slash + 1);
    folder_ = file_of(open_to_look(wide(folder_host_)));
    if (!folder_) {
        file_.close();
        return Hold::cannot_open;
    }
    return Hold::held;
}

std::string HeldFile::host_path() const {
    return folder_host_ + name_;
}

bool HeldFile::unchanged() const {
    FileIdentity now;
    return file_ && identity_of(handle_of(file_), now) && now == identity_;
}

bool HeldFile::still_named() const {
    return unchanged() && is(host_path());
}

// Windows moves no folder while a file in it is open: the held file keeps its folder in place.
bool HeldFile::folder_still_named() const {
    return true;
}

bool HeldFile::is(const std::string& windows_path) const {
    HANDLE named = open_to_look(wide(windows_path));
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = same_file(named, handle_of(file_));
    windows_file_calls().close_handle(named);
    return same;
}

File HeldFile::reopen(bool for_writing) const {
    WindowsFileCalls& calls = windows_file_calls();
    HANDLE again = nullptr;
    if (!calls.reopen(handle_of(file_), &again)) {
        fail_with_last_error();
        return File();
    }
    if (for_writing && !may_write(again)) {
        calls.close_handle(again);
        errno = EACCES;
        return File();
    }
    return file_of(again);
}

NameState HeldFile::name_in_folder(const std::string& name) const {
    // Windows itself finds names without regard to letter case.
    if (!winpath::to_wide(name)) {
        return NameState::no_name;
    }
    const std::wstring path = wide(folder_host_ + name);
    if (path.empty()) {
        return NameState::other_file;
    }
    if (windows_file_calls().get_attributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            return NameState::free;
        }
        // Nothing is known of the name: it may be a file that is there.
        fail_with_last_error();
        return NameState::unreadable;
    }
    return is(folder_host_ + name) ? NameState::this_file : NameState::other_file;
}

bool HeldFile::name_fits(const std::string& name) const {
    DWORD longest = 255;
    windows_file_calls().get_volume_information(handle_of(folder_), &longest);
    const auto units = winpath::to_wide(name);
    return units && units->size() <= longest;
}

HeldFile::Removal HeldFile::remove_name() {
    // The wipe has changed the file's times: what counts now is that the name leads to it.
    if (!is(host_path())) {
        errno = EBUSY;  // the name leads elsewhere now
        return Removal::other_file;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    WindowsFileCalls& calls = windows_file_calls();
    if (!calls.set_information(handle_of(file_), FileDispositionInfo, &disposition,
                               sizeof disposition)) {
        fail_with_last_error();
        return Removal::failed;
    }
    // The name goes when the last handle on the file closes: this one.
    if (file_.close() != 0) {
        return Removal::failed;
    }
    if (calls.get_attributes(wide(host_path()).c_str()) != INVALID_FILE_ATTRIBUTES) {
        errno = EBUSY;
        return Removal::failed;
    }
    return Removal::removed;
}

namespace {

std::wstring without_long_form(const std::wstring& path) {
    constexpr std::wstring_view prefix = L"\\\\?\\";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

// The path that the open file has now, without the long-path prefix; empty when Windows cannot
// say.
std::wstring final_path_of(HANDLE handle) {
    WindowsFileCalls& calls = windows_file_calls();
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = calls.get_final_path(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED);
    if (length >= path.size()) {
        path.resize(length + 1);
        length = calls.get_final_path(handle, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= path.size()) {
        return std::wstring();
    }
    path.resize(length);
    return without_long_form(path);
}

std::wstring folder_of_path(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\') + 1);
}

bool same_path(const std::wstring& a, const std::wstring& b) {
    const std::wstring one = without_long_form(a);
    const std::wstring two = without_long_form(b);
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), two.c_str(),
                                static_cast<int>(two.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

int HeldFile::move_to_trash() {
    // The shell opens the file itself to move it, which the held handle (sharing reading only)
    // refuses. It gives way to a handle that lets the shell move the file but keeps writers out,
    // made from it without the name: that handle then tells whether it was this file that went.
    // The run is over: nothing reads or writes the file after this.
    WindowsFileCalls& calls = windows_file_calls();
    constexpr DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE giving_way = calls.reopen_file(handle_of(file_), FILE_READ_ATTRIBUTES, all, 0);
    if (giving_way == INVALID_HANDLE_VALUE) {
        return fail_with_last_error();
    }
    file_.close();
    // Reading access: a handle that may only look at attributes imposes no sharing on others.
    HANDLE watched =
        calls.reopen_file(giving_way, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
    const DWORD error = GetLastError();
    calls.close_handle(giving_way);
    if (watched == INVALID_HANDLE_VALUE) {
        SetLastError(error);
        return fail_with_last_error();
    }
    const int recycled = recycle_file(host_path(), watched);
    if (recycled == -1) {
        const int why = errno;  // the close leaves the recorded error as it is
        calls.close_handle(watched);
        errno = why;
        return -1;
    }
    // A file saved under the name after the shell's look at its item went in the held file's
    // place: the shell names another item in the bin (recycled is -2), or the held file still has
    // its name, or another in its folder, or (replaced) none at all. Windows says where the open
    // file is now; Wine only what name it was opened by, and there the name and the file's links
    // tell. What cannot be looked at leaves the shell's look to stand.
    const std::wstring now = final_path_of(watched);
    const std::wstring named = wide(host_path());
    const bool renamed_beside = !now.empty() && !same_path(now, named) &&
                                same_path(folder_of_path(now), folder_of_path(named));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool no_name = calls.get_information(watched, &info) && info.nNumberOfLinks == 0;
    HANDLE at_name = open_to_look(named);
    const bool still_here = at_name != INVALID_HANDLE_VALUE && same_file(at_name, watched);
    if (at_name != INVALID_HANDLE_VALUE) {
        calls.close_handle(at_name);
    }
    calls.close_handle(watched);
    return recycled == -2 || renamed_beside || no_name || still_here ? -2 : 0;
}

}  // namespace platform
