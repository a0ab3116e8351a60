/*
 * Passes file requests straight to Windows, through virtual methods that a substitute object can
 * override. Callers take the object in force from windows_file_calls() and call it with their own
 * handles, names and buffers; the methods keep no state between calls. Most are a single system
 * call with the unused parameters fixed. The recycling method is the exception: it builds a shell
 * operation, runs it and takes the caller's sink off again before returning.
 */
#include "files/windows_file_calls.h"

#include <io.h>

namespace platform {
namespace {

WindowsFileCalls system_calls;
// Not owned: an installed object must outlive its use here, until null or another is set.
WindowsFileCalls* installed = nullptr;

// Splits a 64-bit offset into the two 32-bit halves that Windows takes: 0x100000010 gives Offset
// 0x10 and OffsetHigh 1. The event handle stays null.
OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// Holds one COM reference and gives it up at the end of the scope, so that every early return
// releases what was obtained. The pointer stays null when creation failed, and nothing is released
// then.
template <typename T>
struct Released {
    T* pointer = nullptr;
    ~Released() {
        if (pointer) {
            pointer->Release();
        }
    }
};

}  // namespace

HANDLE WindowsFileCalls::create_file(const wchar_t* name, DWORD access, DWORD sharing,
                                     DWORD disposition, DWORD flags) {
    return CreateFileW(name, access, sharing, nullptr, disposition, flags, nullptr);
}
BOOL WindowsFileCalls::close_handle(HANDLE handle) {
    return CloseHandle(handle);
}
int WindowsFileCalls::close(int fd) {
    return ::_close(fd);
}
BOOL WindowsFileCalls::read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                               DWORD* got) {
    // This lives on the stack, so the handle must be a synchronous one: the call then returns only
    // when the transfer is over. A read that starts at or past the end of the file fails with
    // ERROR_HANDLE_EOF instead of succeeding with zero bytes.
    OVERLAPPED where = at(offset);
    return ReadFile(handle, data, length, got, &where);
}
BOOL WindowsFileCalls::write_at(HANDLE handle, const void* data, DWORD length, std::uint64_t offset,
                                DWORD* put) {
    OVERLAPPED where = at(offset);
    return WriteFile(handle, data, length, put, &where);
}
BOOL WindowsFileCalls::flush(HANDLE handle) {
    return FlushFileBuffers(handle);
}
DWORD WindowsFileCalls::get_attributes(const wchar_t* name) {
    return GetFileAttributesW(name);
}
DWORD WindowsFileCalls::get_type(HANDLE handle) {
    return GetFileType(handle);
}
BOOL WindowsFileCalls::get_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
    return GetFileInformationByHandle(handle, info);
}
BOOL WindowsFileCalls::get_information_ex(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                          DWORD size) {
    return GetFileInformationByHandleEx(handle, kind, info, size);
}
BOOL WindowsFileCalls::set_information(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                       DWORD size) {
    return SetFileInformationByHandle(handle, kind, info, size);
}
DWORD WindowsFileCalls::get_final_path(HANDLE handle, wchar_t* path, DWORD length, DWORD flags) {
    return GetFinalPathNameByHandleW(handle, path, length, flags);
}
BOOL WindowsFileCalls::get_volume_information(HANDLE handle, DWORD* longest_name) {
    return GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, longest_name, nullptr,
                                         nullptr, 0);
}
// The list returned in acl points into the descriptor's memory: the caller keeps the descriptor
// while using it, then frees it with LocalFree.
DWORD WindowsFileCalls::get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                                     PSECURITY_DESCRIPTOR* descriptor) {
    return GetSecurityInfo(handle, SE_FILE_OBJECT, which, nullptr, nullptr, acl, nullptr,
                           descriptor);
}
DWORD WindowsFileCalls::set_security(HANDLE handle, SECURITY_INFORMATION which, PACL acl) {
    return SetSecurityInfo(handle, SE_FILE_OBJECT, which, nullptr, nullptr, acl, nullptr);
}
BOOL WindowsFileCalls::reopen(HANDLE handle, HANDLE* again) {
    HANDLE process = GetCurrentProcess();
    // The zero access is ignored because of DUPLICATE_SAME_ACCESS. Both handles share one file
    // position, and each has to be closed.
    return DuplicateHandle(process, handle, process, again, 0, FALSE, DUPLICATE_SAME_ACCESS);
}
HANDLE WindowsFileCalls::reopen_file(HANDLE handle, DWORD access, DWORD sharing, DWORD flags) {
    return ReOpenFile(handle, access, sharing, flags);
}
BOOL WindowsFileCalls::delete_file(const wchar_t* name) {
    return DeleteFileW(name);
}
HRESULT WindowsFileCalls::recycle(const wchar_t* name, DWORD flags,
                                  IFileOperationProgressSink* sink, BOOL* aborted) {
    *aborted = FALSE;
    // Declared before the item, so it is released after it.
    Released<IFileOperation> operation;
    HRESULT result = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                      reinterpret_cast<void**>(&operation.pointer));
    if (FAILED(result)) {
        return result;
    }
    Released<IShellItem> item;
    result = SHCreateItemFromParsingName(name, nullptr, IID_IShellItem,
                                         reinterpret_cast<void**>(&item.pointer));
    if (FAILED(result)) {
        return result;
    }
    DWORD cookie = 0;
    result = operation.pointer->SetOperationFlags(flags);
    if (SUCCEEDED(result)) {
        result = operation.pointer->Advise(sink, &cookie);
    }
    // No sink is registered on this path, so there is no cookie to take back.
    if (FAILED(result)) {
        return result;
    }
    // This only queues the deletion; PerformOperations carries it out and calls the sink.
    result = operation.pointer->DeleteItem(item.pointer, nullptr);
    if (SUCCEEDED(result)) {
        result = operation.pointer->PerformOperations();
    }
    // Asked separately, since an operation can report success though part of it was aborted.
    // Neither this call's result nor Unadvise's replaces the deletion's.
    operation.pointer->GetAnyOperationsAborted(aborted);
    // The sink belongs to the caller, which may destroy it as soon as this returns.
    operation.pointer->Unadvise(cookie);
    return result;
}

// Chosen anew at each call: a reference kept from before a change still leads to the earlier
// object.
WindowsFileCalls& windows_file_calls() {
    return installed ? *installed : system_calls;
}

void set_windows_file_calls(WindowsFileCalls* calls) {
    installed = calls;
}

}  // namespace platform
