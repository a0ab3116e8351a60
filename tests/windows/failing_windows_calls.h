#pragma once
// A stand-in for the Windows file calls of a run: it passes every call through, writes down what
// was called and on which file, fails one chosen call with a chosen Windows error, as Windows
// itself would report it, and can be a Recycle Bin of its own.
//
// A call is chosen by its name, the file it acts on and its place among the calls of that name on
// that file (counted from 1), so that a call added elsewhere does not move a chosen call to
// another. The files are told apart by the name they were opened by: "folder" a name ending in a
// backslash, "key" the key file (C:\KEZMOR\KEZMOR.DTA), "output" a temporary name (ending in
// ".tmp") and any name after the first other one, "input" that first one; a handle made from
// another (a reopen) acts on the file of the one it was made from, and a handle the stand-in did
// not see opened on "other".

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "files/windows_file_calls.h"

class FailingWindowsCalls final : public platform::WindowsFileCalls {
  public:
    // A read or a write may be chosen also by a byte it reaches (-1: any), so that a pass worked
    // in parts on several threads does not move a chosen read to another part.
    struct Which {
        std::string call;
        std::string file;
        int nth = 1;
        long long reaching = -1;
    };
    // Reads "CALL:FILE:N" or "CALL:FILE@BYTE:N": false when the text is no such choice.
    static bool parse(const std::string& text, Which& which);

    struct Logged {
        std::string call;
        std::string file;
    };

    // Installs itself; fails nothing until fail() is called.
    FailingWindowsCalls();
    ~FailingWindowsCalls() override;
    FailingWindowsCalls(const FailingWindowsCalls&) = delete;
    FailingWindowsCalls& operator=(const FailingWindowsCalls&) = delete;

    // Fails the chosen call with the Windows error, in place of any failure chosen before;
    // also_fail adds one. The shell's operation (recycle) chosen with the error 0 says it
    // succeeded, having done nothing, as a shell may.
    void fail(const Which& which, DWORD error);
    void also_fail(const Which& which, DWORD error);
    // True once every chosen call was made and failed.
    bool failed() const;

    // Runs `happen` just before the chosen call goes through: another program acting at that very
    // moment.
    void before(const Which& which, std::function<void()> happen);
    // Ends the process, as a kill would, when the nth call of the run (counted from 1) is made,
    // before it goes through.
    void end_at(int nth) { end_at_ = nth; }

    // The Recycle Bin that `recycle` stands for: Windows' own; one that takes the file into the
    // folder (a test's bin, where the file keeps its name); or a drive without one, where the shell
    // offers to delete the file for good. Both of the latter ask the operation's sink first, as
    // the shell does, and do what it lets them.
    void recycle_into(const std::wstring& folder) { bin_ = folder; }
    // The same with a bin for each file, the folder that `bin_of` gives for its path.
    void recycle_into(std::wstring (*bin_of)(const std::wstring& file)) { bin_of_ = bin_of; }
    void recycle_deleting() { deletes_ = true; }

    // Moves a file by name as MoveFileExW does. Wine keeps an open handle's final path as the name
    // it was opened by; Windows says where the file is now: get_final_path answers so for the
    // files moved through here (the stand-in bin's, and the changes of tests).
    BOOL move(const std::wstring& from, const std::wstring& to, DWORD flags);

    // Leaves the calls on the key file out of the log and the counts: a run's calls are then
    // counted alike whichever loads of the key file came before.
    void leave_out_key_file() { leave_out_key_file_ = true; }

    std::vector<Logged> log;
    // The input's name as the run first named it, or empty before that.
    const std::wstring& input_name() const { return input_name_; }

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
    // Writes the call down; true when this call, on this file, is the one chosen: its error is
    // then the last error.
    bool fails(const char* call, const std::string& file, std::uint64_t offset = 0,
               DWORD length = 0);
    // Counts a step of the stand-in bin's own (the move that the shell makes after asking its
    // sink, "shell_moves") and runs what was chosen to happen before it; not a call of the run.
    void step(const char* name, const std::string& file);
    // Runs what was chosen to happen before the nth call of its kind (lock held).
    void happen_before(const char* call, const std::string& file);
    std::string file_of(HANDLE handle) const;
    std::string file_named(const wchar_t* name);
    // Which file a new handle is on, and that a closed one is on none.
    void opened(HANDLE handle, const std::string& file);
    void closed(HANDLE handle);
    HRESULT stand_in_bin(const wchar_t* name, IFileOperationProgressSink* sink, BOOL* aborted);

    struct Chosen {
        Which which;
        DWORD error = ERROR_SUCCESS;
        int seen = 0;  // the calls of its kind so far
        bool met = false;
    };
    platform::WindowsFileCalls system_;
    std::vector<Chosen> chosen_;
    DWORD error_ = ERROR_SUCCESS;  // the last chosen call's
    Which before_;
    std::function<void()> happen_;
    int end_at_ = 0;
    int calls_ = 0;
    std::wstring bin_;
    std::wstring (*bin_of_)(const std::wstring&) = nullptr;
    bool deletes_ = false;
    bool leave_out_key_file_ = false;
    std::wstring input_;
    std::wstring input_name_;
    std::map<std::string, int> counts_;
    std::map<HANDLE, std::string> files_;
    std::map<std::uint64_t, std::wstring> moved_;  // volume and file record -> the path it went to
    // A run flushes its output on a second thread while it reads the output back; what is made
    // to happen before a call may move a file through here.
    mutable std::recursive_mutex lock_;
};
