#pragma once
// A stand-in for the system calls of a run: it passes every call through, writes down what was
// called and on which file, and fails a chosen call with a chosen error.
//
// A call is chosen by its name, the file it acts on and its place among the calls of that name on
// that file (counted from 1), and a read or a write also by a byte it reaches: "the 2nd pread of
// the input that reaches byte 0". So a call added elsewhere in a run, or a pass worked in parts on
// several threads, does not move a chosen call to another.
//
// The files are told apart by how the run reaches them: "folder" is the input's folder (opened by
// its path, or scanned), "input" the first other name the run looks up in it (and the input's
// private name while it is set aside), "output" the unnamed or temporary output and every other
// name of that folder (the output's own name), "path" any other absolute path (a lookup of the
// chosen path), "key" the key file; a reopen through /proc/self/fd/N acts on the file of N.

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "files/file_calls.h"

class FailingCalls final : public platform::FileCalls {
  public:
    struct Logged {
        std::string call;
        std::string file;  // "input", "output", "folder", "path", ...
        int fd = -1;       // the descriptor it was made on, where it has one
        // For reads and writes: where, and how many bytes were asked for.
        long long offset = 0;
        std::size_t length = 0;
    };

    // Which call: `call` on `file` ("" for any file), the nth of those (from 1) that reach byte
    // `reaching` (-1 for any).
    struct Which {
        std::string call;
        std::string file;
        int nth = 1;
        long long reaching = -1;
        bool picks(const Logged& call) const;  // of the kind chosen, whatever its place
    };
    // Reads "CALL:FILE:N" or "CALL:FILE@BYTE:N", as the failing program's rows write it: false
    // when the text is no such choice.
    static bool parse(const std::string& text, Which& which);

    // Installs itself; fails nothing until fail() is called.
    FailingCalls();
    ~FailingCalls() override;

    // Fails the chosen call with errno `error`, in place of any failure chosen before; also_fail
    // adds one. fail(call, nth, error) chooses the nth call of that name on any file.
    void fail(const Which& which, int error);
    void also_fail(const Which& which, int error);
    void fail(const std::string& call, int nth, int error) { fail({call, "", nth}, error); }

    // Lets the chosen read or write move at most `most` bytes, as a disk that fills up or a signal
    // can.
    void shorten(const Which& which, std::size_t most);
    void shorten(const std::string& call, int nth, std::size_t most) {
        shorten({call, "", nth}, most);
    }

    // Runs `happen` just before the chosen call goes through: another program acting at that very
    // moment.
    void before(const Which& which, std::function<void()> happen);
    void before(const std::string& call, int nth, std::function<void()> happen) {
        before({call, "", nth}, std::move(happen));
    }

    // Leaves the calls on the key file out of the log and the counts: a run's calls are then
    // counted alike whichever loads of the key file came before.
    void leave_out_key_file() { leave_out_key_file_ = true; }

    std::vector<Logged> log;
    int count(const std::string& call) const;
    // The failures chosen that no call has met yet: a row that names a call the run never makes
    // would otherwise test nothing.
    std::vector<Which> unmet() const;

    int openat(int folder, const char* name, int flags, mode_t mode) override;
    int close(int fd) override;
    int fstat(int fd, struct stat* info) override;
    int fstatat(int folder, const char* name, struct stat* info, int flags) override;
    int fcntl_setfl(int fd, int flags) override;
    ssize_t pread(int fd, void* data, std::size_t length, off_t offset) override;
    ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) override;
    int fsync(int fd) override;
    off_t seek_data(int fd, off_t offset) override;
    off_t seek_hole(int fd, off_t offset) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) override;
    int fsetxattr(int fd, const char* name, const void* value, std::size_t size) override;
    int fremovexattr(int fd, const char* name) override;
    int linkat(int from_folder, const char* from, int to_folder, const char* to,
               int flags) override;
    int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                  unsigned flags) override;
    int unlinkat(int folder, const char* name, int flags) override;
    int scan_folder(int folder, const std::function<bool(std::string_view)>& visit) override;
    int scan_named_folder(const char* host_path,
                          const std::function<bool(std::string_view)>& visit) override;
    int trash(const std::string& host_path) override;
    // Logged (a hint cannot fail), then asked of the system.
    void start_writeback(int fd) override;

  private:
    // Writes the call down; true when it is to fail (errno then set). shortened_to, when given,
    // gets the most bytes the call may move (length itself unless it is shortened).
    bool fails(const char* call, const std::string& file, int fd, long long offset = 0,
               std::size_t length = 0, std::size_t* shortened_to = nullptr);
    // The file a descriptor, or a name looked up from a descriptor, acts on (lock held).
    std::string file_of(int fd) const;
    std::string file_of(int folder, const std::string& name, int flags);
    std::string named(int folder, const char* name, int flags = 0);
    struct Chosen {
        Which which;
        int value = 0;  // the errno, or for a shortened call the most bytes it moves
        std::function<void()> happen;
        bool met = false;
    };
    // The choice whose turn the last logged call is, or null (lock held).
    Chosen* turn(std::vector<Chosen>& choices);
    std::vector<Chosen> failures_;
    std::vector<Chosen> shortened_;
    std::vector<Chosen> before_;
    bool leave_out_key_file_ = false;
    std::map<int, std::string> files_;  // open descriptor -> the file it is on
    std::string folder_path_;
    std::string input_name_;
    // A run flushes its output on a second thread while it reads the output back.
    mutable std::mutex lock_;
};
