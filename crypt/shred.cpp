#include "shred.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/error_text.h"
#include "files/read_blocks.h"
#include "files/writeback.h"
#include "parts.h"

namespace {

constexpr std::size_t block_size = crt::stream_block_size;
constexpr auto direct_block = static_cast<std::int64_t>(platform::File::direct_block);

// A block of zeros, aligned as writes past the page cache need their memory.
struct Zeros {
    static constexpr std::align_val_t alignment{platform::File::direct_block};
    struct Free {
        void operator()(std::uint8_t* block) const { ::operator delete[](block, alignment); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes{
        static_cast<std::uint8_t*>(::operator new[](block_size, alignment, std::nothrow))};
    Zeros() {
        if (bytes) {
            std::memset(bytes.get(), 0, block_size);
        }
    }
};

// What the wipe of a stretch did: how far it got, and why it stopped short.
struct Wiped {
    std::int64_t reached = 0;
    bool wrote = false;  // some bytes were written over
    platform::CarriedError error;
};

// Writes zeros over [from, to): each block as far as `to`, or only whole direct blocks of it.
Wiped wipe_stretch(const platform::File& file, std::int64_t from, std::int64_t to,
                   const std::uint8_t* zeros, platform::Writeback* writeback) {
    Wiped wiped{from, false, {}};
    while (wiped.reached < to) {
        const std::size_t run = static_cast<std::size_t>(
            std::min<std::int64_t>(to - wiped.reached, static_cast<std::int64_t>(block_size)));
        std::size_t written = 0;
        if (file.write_at(wiped.reached, zeros, run, &written) != 0) {
            wiped.error = platform::carry_error();
            wiped.wrote = wiped.wrote || written > 0;
            return wiped;
        }
        wiped.wrote = true;
        if (writeback) {
            writeback->written(run);
        }
        wiped.reached += static_cast<std::int64_t>(run);
    }
    return wiped;
}

// The file's data (holes hold none: overwriting them would only fill the disk before the data is
// reached) in [from, to), as stretches.
std::vector<Stretch> data_in(const platform::File& file, std::int64_t from, std::int64_t to) {
    std::vector<Stretch> data;
    std::int64_t start = 0;
    std::int64_t stop = 0;
    for (std::int64_t at = from; file.next_data(at, to, start, stop); at = stop) {
        data.push_back({start, stop});
    }
    return data;
}

}  // namespace

int shred_file(const platform::HeldFile& input) {
    platform::File file = input.reopen(true);
    if (!file) {
        return -1;
    }
    const Zeros zeros;
    if (!zeros.bytes) {
        errno = ENOMEM;
        return -3;
    }
    const std::int64_t count = input.size();
    // Zeros go straight to the disk where the file system lets them, in parts side by side: the
    // disk then has several writes in flight, and the page cache keeps what else it holds. The
    // whole direct blocks go first; the rest (the end of the last block, and where the direct
    // writes were refused) goes through the page cache after, with the early write-back that
    // keeps the final flush short.
    const bool direct = file.write_past_cache(true) == 0;
    std::vector<Stretch> later;
    std::vector<Wiped> results;
    if (direct) {
        const std::vector<Stretch> parts = parts_of(0, count);
        std::vector<std::vector<Stretch>> pieces(parts.size());
        std::vector<Wiped> wiped(parts.size());
        side_by_side(parts.size(), [&](std::size_t i) {
            for (const Stretch& data : data_in(file, parts[i].from, parts[i].to)) {
                const std::int64_t head =
                    (data.from + direct_block - 1) / direct_block * direct_block;
                const std::int64_t tail = std::max(head, data.to / direct_block * direct_block);
                pieces[i].push_back({data.from, std::min(head, data.to)});
                pieces[i].push_back({tail, data.to});
                const Wiped part = wipe_stretch(file, head, tail, zeros.bytes.get(), nullptr);
                wiped[i].wrote = wiped[i].wrote || part.wrote;
                if (part.error.errno_value == EINVAL) {
                    pieces[i].push_back({part.reached, tail});  // refused here: not past the cache
                } else if (part.error.errno_value != 0) {
                    wiped[i].error = part.error;
                    return;
                }
            }
        });
        for (std::size_t i = 0; i < parts.size(); ++i) {
            results.push_back(wiped[i]);
            later.insert(later.end(), pieces[i].begin(), pieces[i].end());
        }
    } else {
        later = data_in(file, 0, count);
    }
    const bool failed = std::any_of(results.begin(), results.end(),
                                    [](const Wiped& part) { return part.error.errno_value != 0; });
    if (!failed && (!direct || file.write_past_cache(false) == 0)) {
        // Ended before the flush and the close.
        platform::Writeback writeback(file);
        for (const Stretch& piece : later) {
            if (piece.from < piece.to) {
                results.push_back(
                    wipe_stretch(file, piece.from, piece.to, zeros.bytes.get(), &writeback));
                if (results.back().error.errno_value != 0) {
                    break;
                }
            }
        }
    } else if (!failed) {
        results.push_back({0, false, platform::carry_error()});
    }
    const bool begun =
        std::any_of(results.begin(), results.end(), [](const Wiped& part) { return part.wrote; });
    for (const Wiped& part : results) {
        if (part.error.errno_value != 0) {
            platform::put_back(part.error);
            return begun ? -2 : -3;
        }
    }
    return file.sync() == 0 && file.close() == 0 ? 1 : -2;
}
