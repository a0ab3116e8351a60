#pragma once
// Reading a file to its end in blocks, as every pass of the program does.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "file.h"

namespace crt {

// The size of the blocks the program's passes read and write.
inline constexpr std::size_t stream_block_size = 1 << 20;

using Consume = std::function<void(const std::uint8_t*, std::size_t)>;

// Hands the file's bytes from `from` up to `to` (or its end, if that comes first) to consume, block
// by block (of `block` bytes): true, or false (errno set) when a read failed.
bool read_blocks(const platform::File& file, std::int64_t from, std::int64_t to,
                 const Consume& consume, std::size_t block = stream_block_size);

}  // namespace crt
