/*
 * Counts from the stream's current position in blocks of 1 MiB until a read comes back short;
 * exactly 1 MiB therefore takes a second read, which gets 0.
 */
#include "count_bytes.h"

#include <memory>

namespace crt {

std::int64_t count_bytes(std::FILE* stream) {
    constexpr std::size_t block_size = 1 << 20;
    const auto buffer = std::make_unique<char[]>(block_size);
    std::int64_t count = 0;
    std::size_t got = 0;
    do {
        got = std::fread(buffer.get(), 1, block_size, stream);
        count += static_cast<std::int64_t>(got);
    } while (got == block_size);
    return count;
}

}  // namespace crt
