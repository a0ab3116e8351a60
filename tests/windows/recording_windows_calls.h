#pragma once
// The Windows file calls of a run, each call that changes what a power cut can leave written down
// in order as it returns (the record of ../crash/record.h, the same as on Linux): the files created
// under a name (the ~kezmor-*.tmp output), the writes, the flushes (FlushFileBuffers) of files and
// folders, the renames and the removals through a handle, and the move to the Recycle Bin.
//
// Files and folders are known by their volume serial and file index, as Windows tells them apart
// (GetFileInformationByHandle); under Wine the index is the host file's inode, stable for the
// file's life. A removal through the handle (its delete disposition) is written down when it
// happens: at the close of a handle after which the name is gone. The Recycle Bin is the one the
// calls underneath stand in for (failing_windows_calls.h); its move is written down as the one
// move into the bin's folder that it is, found there by the file's index. A change of a file's
// access list is no change of its bytes or names and is not written down; any other change that
// the crash states do not model is written down as unmodelled.

#include <windows.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "files/windows_file_calls.h"
#include "record.h"

class RecordingWindowsCalls final : public platform::WindowsFileCalls {
  public:
    // Writes the record to path (and path + ".bytes"), passing every call on to `next`; `bin_of`
    // gives the Recycle Bin's folder for a file's path, as `next` moves it there. Installs itself.
    RecordingWindowsCalls(const std::wstring& path, platform::WindowsFileCalls& next,
                          std::wstring (*bin_of)(const std::wstring& file));
    ~RecordingWindowsCalls() override;
    RecordingWindowsCalls(const RecordingWindowsCalls&) = delete;
    RecordingWindowsCalls& operator=(const RecordingWindowsCalls&) = delete;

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
    HANDLE reopen_file(HANDLE handle, DWORD access, DWORD sharing, DWORD flags) override;
    BOOL delete_file(const wchar_t* name) override;
    HRESULT recycle(const wchar_t* name, DWORD flags, IFileOperationProgressSink* sink,
                    BOOL* aborted) override;

  private:
    void add(const RecordedCall& call);  // takes the lock
    std::size_t count();                 // the calls recorded so far (takes the lock)
    // After a handle on the file `key` closed: its removal, if its delete disposition was set
    // and its name is gone now.
    void closed(const FileKey& key);

    platform::WindowsFileCalls& next_;
    std::wstring (*bin_of_)(const std::wstring&);
    std::mutex lock_;  // the copy writes from several threads, the flush from one of its own
    std::FILE* calls_ = nullptr;
    std::FILE* bytes_ = nullptr;
    std::int64_t bytes_written_ = 0;
    std::size_t recorded_ = 0;
    std::map<FileKey, std::wstring> paths_;     // each file's path as last opened or renamed
    std::map<FileKey, std::wstring> deleting_;  // the files whose delete disposition is set
    std::map<FileKey, std::string> stored_;     // their names as the folder holds them
};
