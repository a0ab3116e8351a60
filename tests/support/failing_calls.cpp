#include "failing_calls.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>
#include <utility>

#include "call_choice.h"

namespace {

constexpr std::string_view proc_fd = "/proc/self/fd/";

#ifdef _WIN32
// The Windows file layer opens its files with Windows' own calls: only the calls on descriptors
// come through here, and no name is ever looked up relative to a folder.
constexpr int current_folder = -100;
constexpr int folder_flag = 0;
constexpr int unnamed_flag = 0;
#else
constexpr int current_folder = AT_FDCWD;
constexpr int folder_flag = O_DIRECTORY;
constexpr int unnamed_flag = O_TMPFILE;
#endif

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_key_file(std::string_view name) {
    return name.size() >= 10 && strcasecmp(name.data() + name.size() - 10, "KEZMOR.DTA") == 0;
}

}  // namespace

bool FailingCalls::parse(const std::string& text, Which& which) {
    return parse_call_choice(text, which);
}

FailingCalls::FailingCalls() {
    platform::set_file_calls(this);
}

FailingCalls::~FailingCalls() {
    platform::set_file_calls(nullptr);
}

void FailingCalls::fail(const Which& which, int error) {
    failures_.clear();
    also_fail(which, error);
}

void FailingCalls::also_fail(const Which& which, int error) {
    failures_.push_back({which, error, {}});
}

void FailingCalls::shorten(const Which& which, std::size_t most) {
    shortened_.push_back({which, static_cast<int>(most), {}});
}

void FailingCalls::before(const Which& which, std::function<void()> happen) {
    before_.push_back({which, 0, std::move(happen)});
}

std::vector<FailingCalls::Which> FailingCalls::unmet() const {
    const std::lock_guard hold(lock_);
    std::vector<Which> left;
    for (const auto& choice : failures_) {
        if (!choice.met) {
            left.push_back(choice.which);
        }
    }
    return left;
}

int FailingCalls::count(const std::string& call) const {
    const std::lock_guard hold(lock_);
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [&](const Logged& entry) { return entry.call == call; }));
}

bool FailingCalls::Which::picks(const Logged& logged) const {
    const bool reaches =
        reaching < 0 || (logged.offset <= reaching &&
                         reaching < logged.offset + static_cast<long long>(logged.length));
    return call == logged.call && (file.empty() || file == logged.file) && reaches;
}

FailingCalls::Chosen* FailingCalls::turn(std::vector<Chosen>& choices) {
    // Counted over the log, so that a test that clears it counts afresh.
    for (auto& choice : choices) {
        if (choice.which.picks(log.back()) &&
            std::count_if(log.begin(), log.end(), [&](const Logged& entry) {
                return choice.which.picks(entry);
            }) == choice.which.nth) {
            choice.met = true;
            return &choice;
        }
    }
    return nullptr;
}

std::string FailingCalls::file_of(int fd) const {
    if (fd == current_folder) {
        return "path";
    }
    const auto found = files_.find(fd);
    return found == files_.end() ? std::string() : found->second;
}

std::string FailingCalls::file_of(int folder, const std::string& name, int flags) {
    if (name.rfind(proc_fd, 0) == 0) {
        return file_of(std::stoi(name.substr(proc_fd.size())));
    }
    if (is_key_file(name)) {
        return "key";
    }
    if (folder == current_folder || name.front() == '/') {
        if ((flags & folder_flag) != 0 && folder_path_.empty()) {
            folder_path_ = name;
        }
        return name == folder_path_ ? "folder" : "path";
    }
    if (name == "." || (flags & folder_flag) != 0) {
        const bool unnamed = unnamed_flag != 0 && (flags & unnamed_flag) == unnamed_flag;
        return unnamed ? "output" : file_of(folder);
    }
    const std::string_view base = name;
    if (base.rfind("~kezmor-", 0) == 0) {
        return ends_with(base, ".tmp") ? "output" : "input";
    }
    if (input_name_.empty()) {
        input_name_ = name;
    }
    return name == input_name_ ? "input" : "output";
}

std::string FailingCalls::named(int folder, const char* name, int flags) {
    const std::lock_guard hold(lock_);
    return file_of(folder, name, flags);
}

bool FailingCalls::fails(const char* call, const std::string& file, int fd, long long offset,
                         std::size_t length, std::size_t* shortened_to) {
    // The call's place among the calls it is counted with is taken as it is written down: calls
    // made on other threads meanwhile must not move it.
    std::function<void()> happen;
    int error = 0;
    {
        const std::lock_guard hold(lock_);
        if (file == "key" && leave_out_key_file_) {
            return false;
        }
        log.push_back({call, file, fd, offset, length});
        if (const Chosen* now = turn(before_)) {
            happen = now->happen;
        }
        if (shortened_to) {
            const Chosen* shorter = turn(shortened_);
            *shortened_to =
                shorter ? std::min(length, static_cast<std::size_t>(shorter->value)) : length;
        }
        if (const Chosen* failing = turn(failures_)) {
            error = failing->value;
        }
    }
    // Outside the lock: what happens may well make calls of its own.
    if (happen) {
        happen();
    }
    if (error == 0) {
        return false;
    }
    errno = error;
    return true;
}

// Each call: written down, failed when chosen, otherwise the system's own.
#define PASS_OR_FAIL(call, file, fd, ...) \
    (fails(#call, file, fd) ? -1 : platform::FileCalls::call(__VA_ARGS__))

int FailingCalls::openat(int folder, const char* name, int flags, mode_t mode) {
    const std::string file = named(folder, name, flags);
    const int fd = PASS_OR_FAIL(openat, file, folder, folder, name, flags, mode);
    if (fd >= 0) {
        const std::lock_guard hold(lock_);
        files_[fd] = file;
    }
    return fd;
}
int FailingCalls::close(int fd) {
    std::string file;
    {
        const std::lock_guard hold(lock_);
        file = file_of(fd);
        files_.erase(fd);
    }
    return PASS_OR_FAIL(close, file, fd, fd);
}
int FailingCalls::fstat(int fd, struct stat* info) {
    return PASS_OR_FAIL(fstat, named(fd, "."), fd, fd, info);
}
int FailingCalls::fstatat(int folder, const char* name, struct stat* info, int flags) {
    return PASS_OR_FAIL(fstatat, named(folder, name), folder, folder, name, info, flags);
}
int FailingCalls::fcntl_setfl(int fd, int flags) {
    return PASS_OR_FAIL(fcntl_setfl, named(fd, "."), fd, fd, flags);
}
ssize_t FailingCalls::pread(int fd, void* data, std::size_t length, off_t offset) {
    return fails("pread", named(fd, "."), fd, offset, length)
               ? -1
               : platform::FileCalls::pread(fd, data, length, offset);
}
ssize_t FailingCalls::pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    std::size_t allowed = length;
    return fails("pwrite", named(fd, "."), fd, offset, length, &allowed)
               ? -1
               : platform::FileCalls::pwrite(fd, data, allowed, offset);
}
int FailingCalls::fsync(int fd) {
    return PASS_OR_FAIL(fsync, named(fd, "."), fd, fd);
}
void FailingCalls::start_writeback(int fd) {
    if (!fails("start_writeback", named(fd, "."), fd)) {
        platform::FileCalls::start_writeback(fd);
    }
}
off_t FailingCalls::seek_data(int fd, off_t offset) {
    return PASS_OR_FAIL(seek_data, named(fd, "."), fd, fd, offset);
}
off_t FailingCalls::seek_hole(int fd, off_t offset) {
    return PASS_OR_FAIL(seek_hole, named(fd, "."), fd, fd, offset);
}
int FailingCalls::fchmod(int fd, mode_t mode) {
    return PASS_OR_FAIL(fchmod, named(fd, "."), fd, fd, mode);
}
int FailingCalls::fchown(int fd, uid_t owner, gid_t group) {
    return PASS_OR_FAIL(fchown, named(fd, "."), fd, fd, owner, group);
}
ssize_t FailingCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size) {
    return PASS_OR_FAIL(fgetxattr, named(fd, "."), fd, fd, name, value, size);
}
int FailingCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
    return PASS_OR_FAIL(fsetxattr, named(fd, "."), fd, fd, name, value, size);
}
int FailingCalls::fremovexattr(int fd, const char* name) {
    return PASS_OR_FAIL(fremovexattr, named(fd, "."), fd, fd, name);
}
int FailingCalls::linkat(int from_folder, const char* from, int to_folder, const char* to,
                         int flags) {
    return PASS_OR_FAIL(linkat, named(from_folder, from), to_folder, from_folder, from, to_folder,
                        to, flags);
}
int FailingCalls::renameat2(int from_folder, const char* from, int to_folder, const char* to,
                            unsigned flags) {
    return PASS_OR_FAIL(renameat2, named(from_folder, from), to_folder, from_folder, from,
                        to_folder, to, flags);
}
int FailingCalls::unlinkat(int folder, const char* name, int flags) {
    return PASS_OR_FAIL(unlinkat, named(folder, name), folder, folder, name, flags);
}
int FailingCalls::scan_folder(int folder, const std::function<bool(std::string_view)>& visit) {
    return PASS_OR_FAIL(scan_folder, named(folder, "."), folder, folder, visit);
}
int FailingCalls::scan_named_folder(const char* host_path,
                                    const std::function<bool(std::string_view)>& visit) {
    return PASS_OR_FAIL(scan_named_folder, named(current_folder, host_path), current_folder,
                        host_path, visit);
}
int FailingCalls::trash(const std::string& host_path) {
    return PASS_OR_FAIL(trash, "input", -1, host_path);
}
