// The checked file operations on Windows, with Windows' own means: names through the W calls,
// CREATE_NEW for a new file, FlushFileBuffers for the disk, MoveFileExW without replacing.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <aclapi.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "crt/errno_windows.h"
#include "crt/file_ops.h"
#include "paths/wide_windows.h"

namespace platform {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring wide(const char* path) {
    return winpath::to_wide(path ? path : "").value_or(std::wstring());
}

// Opens a file or folder to read its identity or flush it; the handle never blocks others.
Handle open_existing(const std::wstring& path, DWORD access) {
    HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring full_path(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return std::wstring();
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    return full;
}

std::wstring folder_of(const std::wstring& full) {
    const size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

int flush_handle(HANDLE handle) {
    return FlushFileBuffers(handle) ? 0 : fail_with_last_error();
}

}  // namespace

bool name_is_free(const char* path) {
    const std::wstring name = wide(path);
    if (name.empty()) {
        return false;
    }
    // Windows compares names without regard to letter case itself.
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::FILE* create_new_file(const char* path) {
    const std::wstring name = wide(path);
    if (name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // CREATE_NEW never opens what exists, a link included.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (!stream) {
        _close(fd);
    }
    return stream;
}

int copy_permissions(const char* path, const char* like) {
    // The output gets the input's access-control list, so no one reads it who could not read the
    // input.
    const std::wstring source = wide(like);
    const std::wstring target = wide(path);
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(source.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &acl, nullptr, &descriptor);
    if (error == ERROR_SUCCESS) {
        std::wstring writable = target;
        error =
            SetNamedSecurityInfoW(writable.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, acl, nullptr);
        LocalFree(descriptor);
    }
    // A file system without access-control lists (FAT) has no permissions to copy.
    if (error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
        return 0;
    }
    SetLastError(error);
    return fail_with_last_error();
}

int commit_file(std::FILE* stream) {
    if (std::fflush(stream) != 0) {
        return -1;
    }
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    if (handle == -1) {
        errno = EBADF;
        return -1;
    }
    return flush_handle(reinterpret_cast<HANDLE>(handle));
}

int commit_folder(const char* path) {
    // The rename was written through; a folder's handle can be flushed on NTFS as well. File
    // systems that refuse it (FAT) have nothing more to flush than the rename wrote.
    const std::wstring folder = folder_of(full_path(wide(path)));
    Handle handle = open_existing(folder, GENERIC_READ | GENERIC_WRITE);
    if (!handle) {
        return 0;
    }
    if (FlushFileBuffers(handle.get())) {
        return 0;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION ||
        error == ERROR_INVALID_HANDLE) {
        return 0;
    }
    return fail_with_last_error();
}

int rename_new(const char* from, const char* to) {
    // Without MOVEFILE_REPLACE_EXISTING a name that is taken is refused, never replaced.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)
               ? 0
               : fail_with_last_error();
}

bool names_same_file(const char* a, const char* b) {
    Handle first = open_existing(wide(a), 0);
    Handle second = open_existing(wide(b), 0);
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION two{};
    return first && second && GetFileInformationByHandle(first.get(), &one) &&
           GetFileInformationByHandle(second.get(), &two) &&
           one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
           one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
}

int commit_path(const char* path) {
    Handle handle = open_existing(wide(path), GENERIC_WRITE);
    if (!handle) {
        return fail_with_last_error();
    }
    return flush_handle(handle.get());
}

void start_writeback(std::FILE* stream) {
    // Windows' cache manager writes behind by itself; handing it the buffered bytes is enough.
    std::fflush(stream);
}

bool in_same_folder(const char* a, const char* b) {
    const std::wstring one = folder_of(full_path(wide(a)));
    const std::wstring two = folder_of(full_path(wide(b)));
    return !one.empty() &&
           CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), two.c_str(),
                                static_cast<int>(two.size()), TRUE) == CSTR_EQUAL;
}

bool is_link(const char* path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace platform
