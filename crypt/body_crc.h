#pragma once
// The CRC-16/ARC of a stretch of a file, read in parts side by side: a decryption checks its
// password over the whole body before it may write a byte, and reads its output back in the same
// way.

#include <cstdint>

#include "files/file.h"
#include "run_progress.h"

// The CRC of the file's bytes from `from` up to `to` (or its end, if that comes first): true, or
// false (errno set) when a read failed. `length` gets the number of bytes read. They are counted
// into progress, when there is one, on the calling thread alone.
bool body_crc(const platform::File& file, std::int64_t from, std::int64_t to, std::uint16_t& crc,
              std::int64_t* length = nullptr, RunProgress* progress = nullptr);
