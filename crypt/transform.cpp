#include "transform.h"

#include <algorithm>
#include <cstring>

#include "crc.h"
#include "files/read_blocks.h"
#include "long_password.h"

int key_index = 0;

namespace {

constexpr std::size_t block_size = crt::stream_block_size;
constexpr std::size_t key_length = 1000;

void xor_run(std::uint8_t* __restrict data, const std::uint8_t* __restrict key,
             std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        data[i] ^= key[i];
    }
}

}  // namespace

KeyStream::KeyStream(std::size_t span)
    : span_(span), bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(span + key_length)) {
    const std::size_t length = span + key_length;
    for (std::size_t i = 0; i < key_length; ++i) {
        bytes_[i] = static_cast<std::uint8_t>(keys::long_password[i]);
    }
    // The rest repeats what is already there, in ever longer copies.
    for (std::size_t filled = key_length; filled < length;) {
        const std::size_t copy = std::min(filled, length - filled);
        std::memcpy(bytes_.get() + filled, bytes_.get(), copy);
        filled += copy;
    }
}

void KeyStream::apply(std::uint8_t* data, std::size_t length) const {
    if (length == 0) {
        return;
    }
    // A key index that has reached 1000 starts over before the byte is combined.
    const std::size_t entry = static_cast<std::size_t>(key_index) % key_length;
    apply_from(entry, data, length);
    key_index = static_cast<int>((entry + length - 1) % key_length + 1);
}

void KeyStream::apply_from(std::size_t entry, std::uint8_t* data, std::size_t length) const {
    while (length > 0) {
        const std::size_t run = length < span_ ? length : span_;
        xor_run(data, bytes_.get() + entry, run);
        entry = (entry + run) % key_length;
        data += run;
        length -= run;
    }
}

std::int64_t transform_body(const platform::File& input, std::int64_t from, std::int64_t to,
                            platform::NewFile& output, std::uint16_t& written_crc,
                            RunProgress* progress) {
    // A small body needs no more than its own size: a block is a cost paid for each file.
    const std::size_t block = static_cast<std::size_t>(
        std::clamp<std::int64_t>(to - from, 1, static_cast<std::int64_t>(block_size)));
    const KeyStream key(block);
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(block);
    std::int64_t total = 0;
    written_crc = 0;
    // A body of more than a block is written in writes that end on the output's block
    // boundaries: the first one, behind a header, is that much shorter, and the rest then fill
    // whole pages of the page cache.
    std::size_t first =
        block == block_size ? block - static_cast<std::size_t>(output.size()) % block : block;
    while (from + total < to) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(to - from - total, static_cast<std::int64_t>(first)));
        first = block;
        const std::int64_t got = input.read_at(from + total, buffer.get(), want);
        if (got < 0) {
            return unreadable_input;
        }
        const auto n = static_cast<std::size_t>(got);
        key.apply(buffer.get(), n);
        written_crc = keys::crc16_update(written_crc, buffer.get(), n);
        if (n > 0 && output.append(buffer.get(), n) != 0) {
            return unwritable_output;
        }
        total += got;
        if (progress) {
            progress->add(n);
        }
        if (n < want) {
            break;
        }
    }
    return total;
}
