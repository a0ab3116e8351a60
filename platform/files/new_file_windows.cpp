// A run's output on Windows: created under a temporary name beside the input with CREATE_NEW
// (which never opens what exists, a link included), open to no other writer, given the input's
// access-control list, and renamed through its own handle without replacing anything.

#include <windows.h>

#include <aclapi.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "files/errno_windows.h"
#include "files/handle_windows.h"
#include "files/new_file.h"
#include "files/windows_file_calls.h"
#include "paths/wide_windows.h"

namespace platform {
namespace {

std::string folder_of(const HeldFile& file) {
    const std::string path = file.host_path();
    return path.substr(0, path.rfind('\\') + 1);
}

}  // namespace

int NewFile::create_beside(const HeldFile& input, Naming naming) {
    // Windows has no unnamed files: the output always has a temporary name until it has its own.
    if (naming == Naming::unnamed_only) {
        errno = EOPNOTSUPP;
        return -1;
    }
    folder_ = input.folder();
    const std::string folder = folder_of(input);
    WindowsFileCalls& calls = windows_file_calls();
    for (int attempt = 0; !file_ && attempt < 16; ++attempt) {
        const std::string path = folder + private_name(".tmp");
        const auto name = winpath::to_file_name(path);
        if (!name) {
            errno = ENOENT;
            return -1;
        }
        HANDLE handle =
            calls.create_file(name->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
                              FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) {
            fail_with_last_error();
            if (errno != EEXIST) {
                return -1;
            }
            continue;
        }
        file_ = file_of(handle);
        if (!file_) {
            calls.delete_file(name->c_str());
            return -1;
        }
        temporary_ = path;
    }
    return file_ ? 0 : -1;
}

int NewFile::append(const void* data, std::size_t length) {
    if (file_.write_at(size_, data, length) != 0) {
        return -1;
    }
    size_ += static_cast<std::int64_t>(length);
    return 0;
}

int NewFile::reopen(int) {
    // The drivers that lose writes through a handle that has written further on are Linux's;
    // here a duplicate of the handle goes on, keeping the access that naming and removal need,
    // and the close of the one that wrote is still checked.
    HANDLE again = nullptr;
    if (!windows_file_calls().reopen(handle_of(file_), &again)) {
        return fail_with_last_error();
    }
    File next = file_of(again);
    if (!next) {
        return -1;
    }
    // The new handle takes over even when the close fails: the output must stay reachable, so
    // that a failed run can remove it.
    const int closed = file_.close();
    file_ = std::move(next);
    return closed;
}

File NewFile::open_beside(int) const {
    // Only an unnamed output is read beside the writes, and here none is.
    errno = EOPNOTSUPP;
    return File();
}

int NewFile::take_access_of(const HeldFile& model) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    WindowsFileCalls& calls = windows_file_calls();
    DWORD error =
        calls.get_security(handle_of(model.file()), DACL_SECURITY_INFORMATION, &acl, &descriptor);
    if (error == ERROR_SUCCESS) {
        // Protected: the folder's inheritable entries must not widen what the output allows.
        error = calls.set_security(
            handle_of(file_), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, acl);
        LocalFree(descriptor);
    }
    // A file system without access-control lists (FAT) has none to give.
    if (error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
        return 0;
    }
    SetLastError(error);
    return fail_with_last_error();
}

int NewFile::give_name(const HeldFile& beside, const std::string& name) {
    if (const int refused = name_free_beside(beside, name); refused != 0) {
        return refused;
    }
    const auto target = winpath::to_file_name(folder_of(beside) + name);
    if (!target) {
        errno = ENOENT;
        return -1;
    }
    // Renamed through the open file, so the name given is this file's, whatever happened to the
    // temporary name meanwhile; ReplaceIfExists is false: a name that appeared is refused.
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target->size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    if (!rename) {
        errno = ENOMEM;
        return -1;
    }
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target->size() * sizeof(wchar_t));
    std::copy(target->begin(), target->end(), rename->FileName);
    if (!windows_file_calls().set_information(handle_of(file_), FileRenameInfo, rename,
                                              static_cast<DWORD>(bytes))) {
        return fail_with_last_error();
    }
    temporary_.clear();
    named_ = true;
    name_ = folder_of(beside) + name;
    identity_of(handle_of(file_), named_identity_);
    return 0;
}

bool NewFile::still_named() const {
    FileIdentity now;
    if (!named_ || !identity_of(handle_of(file_), now) || now.size != size_ ||
        now.modified_ns != named_identity_.modified_ns) {
        return false;
    }
    const auto path = winpath::to_file_name(name_);
    HANDLE named = path ? open_to_look(*path) : INVALID_HANDLE_VALUE;
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = same_file(named, handle_of(file_));
    windows_file_calls().close_handle(named);
    return same;
}

int NewFile::sync_folder() const {
    // NTFS writes the rename to its log, which a flush of the file commits. The folder is flushed
    // as well where the file system lets a folder be opened for it; elsewhere (FAT, or without
    // the right to write the folder) the flush of the file is all there is.
    WindowsFileCalls& calls = windows_file_calls();
    if (!calls.flush(handle_of(file_))) {
        return fail_with_last_error();
    }
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = calls.get_final_path(handle_of(file_), path.data(),
                                        static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length >= path.size()) {
        path.resize(length + 1);
        length = calls.get_final_path(handle_of(file_), path.data(),
                                      static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    }
    path.resize(length);
    path = path.substr(0, path.find_last_of(L'\\') + 1);
    HANDLE folder = calls.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (folder != INVALID_HANDLE_VALUE) {
        calls.flush(folder);
        calls.close_handle(folder);
    }
    return 0;
}

bool NewFile::discard() {
    bool removed = true;
    if (file_ && !named_) {
        // Removed through its own handle: the temporary name cannot lead to another file.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = windows_file_calls().set_information(handle_of(file_), FileDispositionInfo,
                                                       &disposition, sizeof disposition) != 0;
    }
    file_.close();
    if (removed) {
        temporary_.clear();
    }
    return removed;
}

}  // namespace platform
