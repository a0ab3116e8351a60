#include "failing_calls.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>
#include <utility>

FailingCalls::FailingCalls() {
    platform::set_file_calls(this);
}

FailingCalls::~FailingCalls() {
    platform::set_file_calls(nullptr);
}

void FailingCalls::fail(const std::string& call, int nth, int error) {
    failures_.clear();
    also_fail(call, nth, error);
}

void FailingCalls::also_fail(const std::string& call, int nth, int error) {
    failures_.push_back({call, nth, error});
}

void FailingCalls::shorten(const std::string& call, int nth, std::size_t most) {
    shortened_.push_back({call, nth, static_cast<int>(most)});
}

std::size_t FailingCalls::allowed(const char* call, int nth, std::size_t length) const {
    const std::lock_guard hold(lock_);
    for (const auto& chosen : shortened_) {
        if (chosen.call == call && nth == chosen.nth) {
            return std::min(length, static_cast<std::size_t>(chosen.value));
        }
    }
    return length;
}

void FailingCalls::before(const std::string& call, int nth, std::function<void()> happen) {
    before_call_ = call;
    before_nth_ = nth;
    happen_ = std::move(happen);
}

int FailingCalls::count(const std::string& call) const {
    const std::lock_guard hold(lock_);
    return counted(call);
}

int FailingCalls::counted(const std::string& call) const {
    int n = 0;
    for (const auto& entry : log) {
        n += entry.call == call ? 1 : 0;
    }
    return n;
}

bool FailingCalls::fails(const char* call, int fd, long long offset, std::size_t length,
                         int* ordinal) {
    // The call's place among the calls of its kind is taken as it is written down: calls made on
    // other threads meanwhile must not move it.
    int nth = 0;
    bool happens = false;
    {
        const std::lock_guard hold(lock_);
        if (key_file_fds_.count(fd) != 0) {
            return false;
        }
        log.push_back({call, fd, offset, length});
        nth = counted(call);
        happens = happen_ && before_call_ == call && nth == before_nth_;
    }
    if (ordinal) {
        *ordinal = nth;
    }
    // Outside the lock: what happens may well make calls of its own.
    if (happens) {
        happen_();
    }
    const std::lock_guard hold(lock_);
    for (const auto& chosen : failures_) {
        if (chosen.call == call && nth == chosen.nth) {
            errno = chosen.value;
            return true;
        }
    }
    return false;
}

// Each call: written down, failed when chosen, otherwise the system's own.
#define PASS_OR_FAIL(call, fd, ...) (fails(#call, fd) ? -1 : platform::FileCalls::call(__VA_ARGS__))

int FailingCalls::openat(int folder, const char* name, int flags, mode_t mode) {
    const std::string_view opened = name;
    if (leave_out_key_file_ && opened.size() >= 10 &&
        strcasecmp(name + opened.size() - 10, "KEZMOR.DTA") == 0) {
        const int fd = platform::FileCalls::openat(folder, name, flags, mode);
        if (fd >= 0) {
            const std::lock_guard hold(lock_);
            key_file_fds_.insert(fd);
        }
        return fd;
    }
    return PASS_OR_FAIL(openat, folder, folder, name, flags, mode);
}
int FailingCalls::close(int fd) {
    if (const std::lock_guard hold(lock_); key_file_fds_.erase(fd) != 0) {
        return platform::FileCalls::close(fd);
    }
    return PASS_OR_FAIL(close, fd, fd);
}
int FailingCalls::fstat(int fd, struct stat* info) {
    return PASS_OR_FAIL(fstat, fd, fd, info);
}
int FailingCalls::fstatat(int folder, const char* name, struct stat* info, int flags) {
    return PASS_OR_FAIL(fstatat, folder, folder, name, info, flags);
}
int FailingCalls::fcntl_setfl(int fd, int flags) {
    return PASS_OR_FAIL(fcntl_setfl, fd, fd, flags);
}
ssize_t FailingCalls::pread(int fd, void* data, std::size_t length, off_t offset) {
    return fails("pread", fd, offset, length)
               ? -1
               : platform::FileCalls::pread(fd, data, length, offset);
}
ssize_t FailingCalls::pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    int nth = 0;
    return fails("pwrite", fd, offset, length, &nth)
               ? -1
               : platform::FileCalls::pwrite(fd, data, allowed("pwrite", nth, length), offset);
}
int FailingCalls::fsync(int fd) {
    return PASS_OR_FAIL(fsync, fd, fd);
}
int FailingCalls::fchmod(int fd, mode_t mode) {
    return PASS_OR_FAIL(fchmod, fd, fd, mode);
}
int FailingCalls::fchown(int fd, uid_t owner, gid_t group) {
    return PASS_OR_FAIL(fchown, fd, fd, owner, group);
}
ssize_t FailingCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size) {
    return PASS_OR_FAIL(fgetxattr, fd, fd, name, value, size);
}
int FailingCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
    return PASS_OR_FAIL(fsetxattr, fd, fd, name, value, size);
}
int FailingCalls::fremovexattr(int fd, const char* name) {
    return PASS_OR_FAIL(fremovexattr, fd, fd, name);
}
int FailingCalls::linkat(int from_folder, const char* from, int to_folder, const char* to,
                         int flags) {
    return PASS_OR_FAIL(linkat, to_folder, from_folder, from, to_folder, to, flags);
}
int FailingCalls::renameat2(int from_folder, const char* from, int to_folder, const char* to,
                            unsigned flags) {
    return PASS_OR_FAIL(renameat2, to_folder, from_folder, from, to_folder, to, flags);
}
int FailingCalls::unlinkat(int folder, const char* name, int flags) {
    return PASS_OR_FAIL(unlinkat, folder, folder, name, flags);
}
int FailingCalls::trash(const std::string& host_path) {
    return PASS_OR_FAIL(trash, -1, host_path);
}
