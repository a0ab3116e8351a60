/*
 * Reads a stream in blocks through one reused buffer; counting is the same pass with a consumer
 * that just adds up lengths.
 */
#include "read_blocks.h"

#include <memory>

namespace crt {

void read_blocks(std::FILE* stream,
                 const std::function<void(const std::uint8_t*, std::size_t)>& consume) {
    const auto buffer = std::make_unique<std::uint8_t[]>(stream_block_size);
    std::size_t got = 0;
    do {
        got = std::fread(buffer.get(), 1, stream_block_size, stream);
        if (got > 0) {
            consume(buffer.get(), got);
        }
    } while (got == stream_block_size);
}

std::int64_t count_bytes(std::FILE* stream) {
    std::int64_t count = 0;
    read_blocks(stream,
                [&](const std::uint8_t*, std::size_t n) { count += static_cast<std::int64_t>(n); });
    return count;
}

}  // namespace crt
