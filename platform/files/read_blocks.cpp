/*
 * Streams a byte range of an open file to a callback through one reused buffer, so the bytes are
 * valid only during each call.
 */
#include "read_blocks.h"

#include <memory>

namespace crt {

bool read_blocks(const platform::File& file, std::int64_t from, std::int64_t to,
                 const Consume& consume, std::size_t block) {
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(block);
    while (from < to) {
        const std::size_t want = to - from < static_cast<std::int64_t>(block)
                                     ? static_cast<std::size_t>(to - from)
                                     : block;
        const std::int64_t got = file.read_at(from, buffer.get(), want);
        if (got < 0) {
            return false;
        }
        if (got > 0) {
            consume(buffer.get(), static_cast<std::size_t>(got));
        }
        // A short count is taken as the end of the file and still succeeds: 10 bytes read up to 12
        // in blocks of 4 arrive as 4, 4 and 2.
        if (static_cast<std::size_t>(got) < want) {
            break;
        }
        from += got;
    }
    return true;
}

}  // namespace crt
