#pragma once
// A stand-in for the Windows file calls of a run: it passes every call through and fails one
// chosen call with a chosen Windows error, as Windows itself would report it.
//
// A call is chosen by its name, the file it acts on and its place among the calls of that name on
// that file (counted from 1), so that a call added elsewhere does not move a chosen call to
// another. The files are told apart by the name they were opened by: "folder" a name ending in a
// backslash, "output" a temporary name (ending in ".tmp"), "input" any other; a handle made from
// another (a reopen) acts on the file of the one it was made from, and a handle the stand-in did
// not see opened on "other".

#include <windows.h>

#include <map>
#include <string>

#include "files/windows_file_calls_windows.h"

class FailingWindowsCalls final : public platform::WindowsFileCalls {
  public:
    struct Which {
        std::string call;
        std::string file;
        int nth = 1;
    };

    // Installs itself; fails nothing until fail() is called.
    FailingWindowsCalls();
    ~FailingWindowsCalls() override;
    FailingWindowsCalls(const FailingWindowsCalls&) = delete;
    FailingWindowsCalls& operator=(const FailingWindowsCalls&) = delete;

    // Fails the chosen call with the Windows error, in place of any failure chosen before.
    void fail(const Which& which, DWORD error);
    // True once the chosen call was made and failed.
    bool failed() const { return failed_; }

    HANDLE create_file(const wchar_t* name, DWORD access, DWORD sharing, DWORD disposition,
                       DWORD flags) override;
    BOOL close_handle(HANDLE handle) override;
    int close(int fd) override;
    BOOL read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                 DWORD* got) override;
    BOOL write_at(HANDLE handle, const void* data, DWORD length, std::uint64_t offset,
                  DWORD* put) override;
    BOOL flush(HANDLE handle) override;
    DWORD get_attributes(const wchar_t* name) override;
    DWORD get_type(HANDLE handle) override;
    BOOL get_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) override;
    BOOL get_information_ex(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                            DWORD size) override;
    BOOL set_information(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                         DWORD size) override;
    DWORD get_final_path(HANDLE handle, wchar_t* path, DWORD length, DWORD flags) override;
    BOOL get_volume_information(HANDLE handle, DWORD* longest_name) override;
    DWORD get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                       PSECURITY_DESCRIPTOR* descriptor) override;
    DWORD set_security(HANDLE handle, SECURITY_INFORMATION which, PACL acl) override;
    BOOL reopen(HANDLE handle, HANDLE* again) override;
    BOOL delete_file(const wchar_t* name) override;
    HRESULT recycle(const wchar_t* name, DWORD flags, IFileOperationProgressSink* sink,
                    BOOL* aborted) override;

  private:
    // True when this call, on this file, is the one chosen: its error is then the last error.
    bool fails(const char* call, const std::string& file);
    std::string file_of(HANDLE handle) const;

    platform::WindowsFileCalls system_;
    Which chosen_;
    DWORD error_ = ERROR_SUCCESS;
    bool failed_ = false;
    std::map<std::string, int> counts_;
    std::map<HANDLE, std::string> files_;
};
