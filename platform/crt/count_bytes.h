#pragma once
// The size of what a stream holds, found the program's way: by reading it to its end in blocks,
// never by asking the file system. A read error ends the count as the end of the file does.

#include <cstdint>
#include <cstdio>

namespace crt {

std::int64_t count_bytes(std::FILE* stream);

}  // namespace crt
