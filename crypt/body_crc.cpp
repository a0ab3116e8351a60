#include "body_crc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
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
    // The length so far, for the thread that counts the progress of all parts.
    std::atomic<std::uint64_t> length_so_far{0};
};

// Reads a part; after_block, when there is one, runs after each block on the reading thread.
void read_part(const platform::File& file, Part& part, const std::function<void()>& after_block) {
    const bool read =
        crt::read_blocks(file, part.from, part.to, [&](const std::uint8_t* data, std::size_t n) {
            part.crc = keys::crc16_update(part.crc, data, n);
            part.length += n;
            part.length_so_far.store(part.length, std::memory_order_relaxed);
            if (after_block) {
                after_block();
            }
        });
    if (!read) {
        part.error = errno == 0 ? EIO : errno;
    }
}

}  // namespace

bool body_crc(const platform::File& file, std::int64_t from, std::int64_t to, std::uint16_t& crc,
              RunProgress* progress) {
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

    // This thread counts what all parts have read so far each time it has read a block of its
    // own: the parts go at much the same pace, and progress is shown from this thread alone.
    std::uint64_t counted = 0;
    std::function<void()> after_block;
    if (progress) {
        after_block = [&] {
            std::uint64_t read = 0;
            for (const Part& part : parts) {
                read += part.length_so_far.load(std::memory_order_relaxed);
            }
            progress->add(read - counted);
            counted = read;
        };
    }

    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        try {
            helpers.emplace_back(read_part, std::cref(file), std::ref(parts[i]), nullptr);
        } catch (const std::system_error&) {
            read_part(file, parts[i], after_block);  // no thread to be had: this one reads it
        }
    }
    read_part(file, parts[0], after_block);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (after_block) {
        after_block();  // what the helpers read after this thread's last block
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
