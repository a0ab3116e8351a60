/*
 * Owns one descriptor and moves bytes through it, each read and write naming its own offset. Both
 * loop until the whole length is done, going on after short transfers and retrying interrupted
 * ones. A descriptor field of -1 means nothing is held; moving from, releasing and closing a File
 * all leave it so, and a descriptor is thus given up once.
 */
#include "file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "open_file_calls.h"

namespace platform {

std::string fd_path(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string private_name(const char* suffix) {
    static std::random_device entropy;
    char name[32];
    // The prefix and digits take 16 characters, which leaves 15 for the suffix before the
    // terminator; snprintf cuts a longer one.
    std::snprintf(name, sizeof name, "~kezmor-%08x%s", static_cast<unsigned>(entropy()), suffix);
    return name;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int File::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::int64_t File::read_at(std::int64_t offset, void* data, std::size_t length) const {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = open_file::pread(fd_, bytes + done, length - done,
                                             static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

int File::write_at(std::int64_t offset, const void* data, std::size_t length,
                   std::size_t* written) const {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // The destructor stores the count on every return, so a failure after a partial write reports
    // it too.
    struct Count {
        std::size_t* to;
        const std::size_t& done;
        ~Count() {
            if (to) {
                *to = done;
            }
        }
    } count{written, done};
    while (done < length) {
        const ssize_t put =
            open_file::pwrite(fd_, bytes + done, length - done,
                              static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (put == 0) {
            // A write of nothing sets no errno, and trying it again could loop forever.
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

bool File::next_data(std::int64_t from, std::int64_t end, std::int64_t& start,
                     std::int64_t& stop) const {
    if (from >= end) {
        return false;
    }
    const off_t data = open_file::seek_data(fd_, static_cast<off_t>(from));
    if (data < 0 && errno == ENXIO) {
        return false;  // only a hole from here to the end
    }
    const off_t hole = data < 0 ? -1 : open_file::seek_hole(fd_, data);
    if (data < 0 || hole < 0) {
        start = from;
        stop = end;
        return true;
    }
    // Both ends are cut to the range: with end 100, data found at 150 gives 100 and 100, and the
    // answer is false.
    start = std::min<std::int64_t>(data, end);
    stop = std::min<std::int64_t>(hole, end);
    return start < stop;
}

void File::pace_writeback(std::int64_t before, std::int64_t after) const {
    constexpr std::int64_t every = 8 << 20;
    // Compares whole 8 MiB blocks: going from 7 to 9 MiB enters block 1 and starts writeback, from
    // 9 to 15 MiB does not.
    if (after / every != before / every) {
        open_file::start_writeback(fd_);
    }
}

int File::write_past_cache(bool on) const {
    return open_file::write_past_cache(fd_, on) == 0 ? 0 : -1;
}

int File::sync() const {
    return open_file::fsync(fd_) == 0 ? 0 : -1;
}

int File::close() {
    if (fd_ < 0) {
        return 0;
    }
    // Releasing first leaves the object empty even when the close fails, so the destructor cannot
    // close the same number again.
    return open_file::close(release()) == 0 ? 0 : -1;
}

}  // namespace platform
