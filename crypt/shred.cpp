#include "shred.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "crt/read_blocks.h"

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
    for (std::int64_t at = 0; at < count;) {
        const std::size_t run = static_cast<std::size_t>(
            std::min<std::int64_t>(count - at, static_cast<std::int64_t>(block_size)));
        std::size_t written = 0;
        if (file.write_at(at, zeros.get(), run, &written) != 0) {
            return at == 0 && written == 0 ? -3 : -2;
        }
        file.pace_writeback(at, at + static_cast<std::int64_t>(run));
        at += static_cast<std::int64_t>(run);
    }
    return file.sync() == 0 && file.close() == 0 ? 1 : -2;
}
