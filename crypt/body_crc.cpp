#include "body_crc.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "crc.h"
#include "crt/read_blocks.h"

namespace {

// A part is worth a thread of its own from this size on, and a few threads already take all the
// page cache can give.
constexpr std::int64_t least_part = std::int64_t{16} << 20;
constexpr unsigned most_parts = 4;

struct Part {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::uint16_t crc = 0;
    std::uint64_t length = 0;  // what was read: less than to - from where the file ends early
    int error = 0;
};

void read_part(const platform::File& file, Part& part) {
    const bool read =
        crt::read_blocks(file, part.from, part.to, [&](const std::uint8_t* data, std::size_t n) {
            part.crc = keys::crc16_update(part.crc, data, n);
            part.length += n;
        });
    if (!read) {
        part.error = errno == 0 ? EIO : errno;
    }
}

}  // namespace

bool body_crc(const platform::File& file, std::int64_t from, std::int64_t to, std::uint16_t& crc) {
    const std::int64_t length = std::max<std::int64_t>(to - from, 0);
    const auto threads =
        static_cast<std::int64_t>(std::clamp(std::thread::hardware_concurrency(), 1u, most_parts));
    const std::int64_t count = std::clamp<std::int64_t>(length / least_part, 1, threads);
    // Parts of whole blocks, the last one shorter.
    const auto block = static_cast<std::int64_t>(crt::stream_block_size);
    const std::int64_t step = ((length + count - 1) / count + block - 1) / block * block;
    std::vector<Part> parts(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].from = std::min(to, from + static_cast<std::int64_t>(i) * step);
        parts[i].to = std::min(to, parts[i].from + step);
    }

    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        try {
            helpers.emplace_back(read_part, std::cref(file), std::ref(parts[i]));
        } catch (const std::system_error&) {
            read_part(file, parts[i]);  // no thread to be had: this one reads it
        }
    }
    read_part(file, parts[0]);
    for (std::thread& helper : helpers) {
        helper.join();
    }

    crc = 0;
    for (const Part& part : parts) {
        if (part.error != 0) {
            errno = part.error;
            return false;
        }
        crc = keys::crc16_combine(crc, part.crc, part.length);
    }
    return true;
}
