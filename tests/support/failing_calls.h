#pragma once
// A stand-in for the system calls of a run: it passes every call through, writes down what was
// called, and fails the chosen call (the nth of its kind, counted from 1) with a chosen error.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "crt/file_calls.h"

class FailingCalls final : public platform::FileCalls {
  public:
    struct Logged {
        std::string call;
        int fd = -1;  // the descriptor it was made on, where it has one
        // For reads and writes: where, and how many bytes were asked for.
        long long offset = 0;
        std::size_t length = 0;
    };

    // Installs itself; fails nothing until fail() is called.
    FailingCalls();
    ~FailingCalls() override;

    // Fails the nth call named `call` ("pread", "fsync", ...) with errno `error`, in place of any
    // failure chosen before; also_fail adds one.
    void fail(const std::string& call, int nth, int error);
    void also_fail(const std::string& call, int nth, int error);

    // Lets the nth read or write ("pread", "pwrite") move at most `most` bytes, as a disk that
    // fills up or a signal can.
    void shorten(const std::string& call, int nth, std::size_t most);

    // Runs `happen` just before the nth call named `call` goes through: another program acting
    // at that very moment.
    void before(const std::string& call, int nth, std::function<void()> happen);

    // Leaves the calls on the key file out of the log and the counts: a run's calls are then
    // counted alike whichever loads of the key file came before.
    void leave_out_key_file() { leave_out_key_file_ = true; }

    std::vector<Logged> log;
    int count(const std::string& call) const;

    int openat(int folder, const char* name, int flags, mode_t mode) override;
    int close(int fd) override;
    int fstat(int fd, struct stat* info) override;
    int fstatat(int folder, const char* name, struct stat* info, int flags) override;
    int fcntl_setfl(int fd, int flags) override;
    ssize_t pread(int fd, void* data, std::size_t length, off_t offset) override;
    ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) override;
    int fsync(int fd) override;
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
    int trash(const std::string& host_path) override;

  private:
    // Writes the call down; true when it is to fail (errno then set).
    // ordinal, when given, gets the call's place among the calls of its kind (from 1).
    bool fails(const char* call, int fd, long long offset = 0, std::size_t length = 0,
               int* ordinal = nullptr);

    struct Chosen {
        std::string call;
        int nth = 0;
        int value = 0;  // the errno, or for a shortened call the most bytes it moves
    };
    // The length the nth call of its kind may move (length itself unless it is shortened).
    std::size_t allowed(const char* call, int nth, std::size_t length) const;

    std::vector<Chosen> failures_;
    std::vector<Chosen> shortened_;
    std::string before_call_;
    int before_nth_ = 0;
    std::function<void()> happen_;
    bool leave_out_key_file_ = false;
    std::set<int> key_file_fds_;
    // A run flushes its output on a second thread while it reads the output back.
    mutable std::mutex lock_;
    int counted(const std::string& call) const;  // count(), with the lock held
};
