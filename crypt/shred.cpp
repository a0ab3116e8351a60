#include "shred.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "files/read_blocks.h"
#include "files/writeback.h"

namespace {
constexpr std::size_t block_size = crt::stream_block_size;
}  // namespace

int shred_file(const platform::HeldFile& input) {
    platform::File file = input.reopen(true);
    if (!file) {
        return -1;
    }
    const std::int64_t count = input.size();
    const auto zeros = std::make_unique<std::uint8_t[]>(block_size);  // value-initialised: zero
    // Holes hold no data: overwriting them would only fill the disk before the data is reached.
    std::int64_t start = 0;
    std::int64_t stop = 0;
    bool begun = false;
    {
        // Ended before the flush and the close.
        platform::Writeback writeback(file);
        for (std::int64_t from = 0; file.next_data(from, count, start, stop); from = stop) {
            for (std::int64_t at = start; at < stop;) {
                const std::size_t run = static_cast<std::size_t>(
                    std::min<std::int64_t>(stop - at, static_cast<std::int64_t>(block_size)));
                std::size_t written = 0;
                if (file.write_at(at, zeros.get(), run, &written) != 0) {
                    return !begun && written == 0 ? -3 : -2;
                }
                begun = true;
                writeback.written(run);
                at += static_cast<std::int64_t>(run);
            }
        }
    }
    return file.sync() == 0 && file.close() == 0 ? 1 : -2;
}
