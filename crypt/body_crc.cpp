#include "body_crc.h"

#include <cerrno>
#include <vector>

#include "crc.h"
#include "files/error_text.h"
#include "files/read_blocks.h"
#include "parts.h"

namespace {

// Small blocks: a pass in up to eight parts holds one each, and they stay in the processor's cache.
constexpr std::size_t block_size = 256 << 10;

struct PartCrc {
    std::uint16_t crc = 0;
    std::int64_t length = 0;  // what was read: less than the part where the file ends early
    // Taken on the part's own thread: its file layer's reason is that thread's.
    platform::CarriedError error;
};

PartCrc crc_of(const platform::File& file, const Stretch& part, PartProgress& progress,
               std::size_t index) {
    PartCrc result;
    const bool read = crt::read_blocks(
        file, part.from, part.to,
        [&](const std::uint8_t* data, std::size_t n) {
            result.crc = keys::crc16_update(result.crc, data, n);
            result.length += static_cast<std::int64_t>(n);
            progress.add(index, n);
        },
        block_size);
    if (!read) {
        result.error = platform::carry_error();
        if (result.error.errno_value == 0) {
            result.error = {EIO, 0, nullptr};
        }
    }
    return result;
}

}  // namespace

bool body_crc(const platform::File& file, std::int64_t from, std::int64_t to, std::uint16_t& crc,
              std::int64_t* length, RunProgress* progress) {
    const std::vector<Stretch> parts = parts_of(from, to, 0, most_parts_of_one_read);
    std::vector<PartCrc> results(parts.size());
    PartProgress counted(parts.size(), progress);
    side_by_side(parts.size(),
                 [&](std::size_t i) { results[i] = crc_of(file, parts[i], counted, i); });
    counted.all_ended();

    crc = 0;
    std::int64_t total = 0;
    for (const PartCrc& part : results) {
        if (part.error.errno_value != 0) {
            platform::put_back(part.error);
            return false;
        }
        crc = keys::crc16_combine(crc, part.crc, static_cast<std::uint64_t>(part.length));
        total += part.length;
    }
    if (length) {
        *length = total;
    }
    return true;
}
