#include "shred.h"

#include <cstdint>
#include <memory>

#include "crt/crt.h"
#include "crt/file_ops.h"
#include "crt/read_blocks.h"
#include "crt/stream.h"

namespace {
constexpr std::size_t block_size = crt::stream_block_size;
constexpr std::int64_t writeback_every = 8 << 20;
}  // namespace

int shred_file(const char* path) {
    std::int64_t count = 0;
    {
        crt::Stream counted(crt::fopen(path, "rb"));
        if (!counted) {
            return -1;
        }
        count = crt::count_bytes(counted.get());
    }
    crt::Stream file(crt::fopen(path, "rb+"));
    if (!file) {
        return -1;
    }
    const auto zeros = std::make_unique<char[]>(block_size);  // value-initialised: all zero
    for (std::int64_t left = count; left > 0;) {
        const std::size_t run = left < static_cast<std::int64_t>(block_size)
                                    ? static_cast<std::size_t>(left)
                                    : block_size;
        if (std::fwrite(zeros.get(), 1, run, file.get()) != run) {
            return -1;
        }
        left -= static_cast<std::int64_t>(run);
        if ((count - left) % writeback_every == 0) {
            platform::start_writeback(file.get());
        }
    }
    if (platform::commit_file(file.get()) != 0 || file.close() != 0) {
        return -1;
    }
    return 1;
}
