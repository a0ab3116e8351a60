#pragma once
// Reading a stream to its end in blocks, as every pass of the program does. A read error ends the
// pass as the end of the file does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace crt {

// The size of the blocks the program's passes read and write.
inline constexpr std::size_t stream_block_size = 1 << 20;

// Hands every byte from the stream's position to its end to consume, block by block.
void read_blocks(std::FILE* stream,
                 const std::function<void(const std::uint8_t*, std::size_t)>& consume);

// The size of what a stream holds, found by reading it to its end, never by asking the file
// system.
std::int64_t count_bytes(std::FILE* stream);

}  // namespace crt
