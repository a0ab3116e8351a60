#include "transform.h"

#include "crt/file_ops.h"
#include "crt/read_blocks.h"
#include "long_password.h"

int key_index = 0;

namespace {

constexpr std::size_t block_size = crt::stream_block_size;
constexpr std::size_t key_length = 1000;
constexpr std::int64_t writeback_every = 8 << 20;

void xor_run(std::uint8_t* __restrict data, const std::uint8_t* __restrict key,
             std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        data[i] ^= key[i];
    }
}

}  // namespace

KeyStream::KeyStream(std::size_t span)
    : span_(span), bytes_(std::make_unique<std::uint8_t[]>(span + key_length)) {
    for (std::size_t i = 0; i < span + key_length; ++i) {
        bytes_[i] = static_cast<std::uint8_t>(keys::long_password[i % key_length]);
    }
}

void KeyStream::apply(std::uint8_t* data, std::size_t length) const {
    while (length > 0) {
        // A key index that has reached 1000 starts over before the byte is combined.
        const std::size_t index = static_cast<std::size_t>(key_index) % key_length;
        const std::size_t run = length < span_ ? length : span_;
        xor_run(data, bytes_.get() + index, run);
        key_index = static_cast<int>((index + run - 1) % key_length + 1);
        data += run;
        length -= run;
    }
}

std::int64_t transform_body(std::FILE* input, std::FILE* output) {
    const KeyStream key(block_size);
    auto buffer = std::make_unique<std::uint8_t[]>(block_size);
    std::int64_t total = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, block_size, input);
        key.apply(buffer.get(), got);
        if (got > 0 && std::fwrite(buffer.get(), 1, got, output) != got) {
            return -1;
        }
        total += static_cast<std::int64_t>(got);
        // The disk starts on the output while the rest is read: its commit then waits less.
        if (total % writeback_every == 0) {
            platform::start_writeback(output);
        }
        if (got < block_size) {
            return std::ferror(input) ? -1 : total;
        }
    }
}
