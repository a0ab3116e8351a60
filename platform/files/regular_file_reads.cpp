// What a regular file that has been opened does, the same wherever it was opened.

#include <algorithm>
#include <cerrno>
#include <memory>

#include "open_file_calls.h"
#include "read_blocks.h"
#include "regular_file.h"

namespace platform {

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        open_file::close(fd_);
    }
}

int RegularFile::read_blocks(std::size_t limit,
                             const std::function<void(const std::uint8_t*, std::size_t)>& consume) {
    // The descriptor stays -1 when the constructor refused the path, so consume is never called.
    if (fd_ < 0) {
        return EBADF;
    }
    // A limit of 0 gives an empty buffer and no loop round, so the result is 0.
    const std::size_t block = std::min(limit, crt::stream_block_size);
    const auto buffer = std::make_unique<std::uint8_t[]>(block);
    std::size_t left = limit;
    off_t at = 0;
    while (left > 0) {
        // With a limit of 10 and a first read of 4 bytes, the next asks for at most 6 at offset 4.
        const ssize_t got = open_file::pread(fd_, buffer.get(), std::min(left, block), at);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A result of 0 would pass for success, so a failure without errno becomes EIO.
            return errno != 0 ? errno : EIO;
        }
        if (got == 0) {
            return 0;
        }
        consume(buffer.get(), static_cast<std::size_t>(got));
        left -= static_cast<std::size_t>(got);
        at += got;
    }
    return 0;
}

}  // namespace platform
