#pragma once
// The Windows calls through which a run touches its files: the held input, its folder, the output,
// the wipe, the key file and the Recycle Bin. Every one goes through the installed
// WindowsFileCalls, so that a test can put a double in its place that fails a chosen call with a
// chosen Windows error. Each call answers as the Windows call it is named after: a failure is its
// own failing value, with the error in GetLastError (or returned, where the Windows call returns
// it). The program itself installs nothing: it runs on Windows' own calls.

#include <shobjidl.h>
#include <windows.h>

#include <aclapi.h>

#include <cstdint>

namespace platform {

class WindowsFileCalls {
  public:
    virtual ~WindowsFileCalls() = default;

    // CreateFileW, with no security attributes and no template.
    virtual HANDLE create_file(const wchar_t* name, DWORD access, DWORD sharing, DWORD disposition,
                               DWORD flags);
    virtual BOOL close_handle(HANDLE handle);
    // The C runtime's close of a descriptor, and with it of the handle behind it: 0, or -1.
    virtual int close(int fd);
    // ReadFile and WriteFile at an offset of their own (an OVERLAPPED on a synchronous handle).
    virtual BOOL read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset, DWORD* got);
    virtual BOOL write_at(HANDLE handle, const void* data, DWORD length, std::uint64_t offset,
                          DWORD* put);
    // FlushFileBuffers.
    virtual BOOL flush(HANDLE handle);
    // GetFileAttributesW.
    virtual DWORD get_attributes(const wchar_t* name);
    // GetFileType.
    virtual DWORD get_type(HANDLE handle);
    // GetFileInformationByHandle, and GetFileInformationByHandleEx for one class.
    virtual BOOL get_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info);
    virtual BOOL get_information_ex(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                    DWORD size);
    // SetFileInformationByHandle: the delete disposition and the rename through the handle.
    virtual BOOL set_information(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                 DWORD size);
    // GetFinalPathNameByHandleW.
    virtual DWORD get_final_path(HANDLE handle, wchar_t* path, DWORD length, DWORD flags);
    // GetVolumeInformationByHandleW, for the longest name the volume takes.
    virtual BOOL get_volume_information(HANDLE handle, DWORD* longest_name);
    // GetSecurityInfo and SetSecurityInfo of a file's access list: ERROR_SUCCESS or the error.
    virtual DWORD get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                               PSECURITY_DESCRIPTOR* descriptor);
    virtual DWORD set_security(HANDLE handle, SECURITY_INFORMATION which, PACL acl);
    // A second handle on the same open file with the same access (DuplicateHandle).
    virtual BOOL reopen(HANDLE handle, HANDLE* again);
    // A new handle on the same open file with access and sharing of its own (ReOpenFile).
    virtual HANDLE reopen_file(HANDLE handle, DWORD access, DWORD sharing, DWORD flags);
    // DeleteFileW.
    virtual BOOL delete_file(const wchar_t* name);
    // The shell's file operation that deletes the item at the name with the flags, watched by the
    // sink: the operation's result, and whether any of it was aborted. The caller is in a COM
    // apartment.
    virtual HRESULT recycle(const wchar_t* name, DWORD flags, IFileOperationProgressSink* sink,
                            BOOL* aborted);
};

// The calls in force: Windows' own unless a test installed others.
WindowsFileCalls& windows_file_calls();

// For tests: installs calls (null puts Windows' own back).
void set_windows_file_calls(WindowsFileCalls* calls);

}  // namespace platform
