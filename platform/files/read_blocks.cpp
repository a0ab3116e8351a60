#include "read_blocks.h"

#include <memory>

namespace crt {

bool read_blocks(const platform::File& file, std::int64_t from, std::int64_t to,
                 const Consume& consume) {
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(stream_block_size);
    while (from < to) {
        const std::size_t want = to - from < static_cast<std::int64_t>(stream_block_size)
                                     ? static_cast<std::size_t>(to - from)
                                     : stream_block_size;
        const std::int64_t got = file.read_at(from, buffer.get(), want);
        if (got < 0) {
            return false;
        }
        if (got > 0) {
            consume(buffer.get(), static_cast<std::size_t>(got));
        }
        if (static_cast<std::size_t>(got) < want) {
            break;
        }
        from += got;
    }
    return true;
}

}  // namespace crt
