#pragma once
// An encryption's body read back and transformed back, compared with the input read again, in
// parts side by side. Its input is wiped afterwards: only its own bytes can show a fault in the
// transform.

#include <cstdint>

#include "files/file.h"
#include "run_progress.h"

enum class BodyProof { proven, output_unreadable, input_unreadable, differs };

// Compares the output's body (from the end of its header on) with the input's `size` bytes: proven
// when the body gives back exactly those bytes and neither file holds more. body_crc then gets the
// CRC-16/ARC of the body as stored. On a failed read errno is set. The bytes read from both files
// are counted into progress, when there is one, on the calling thread alone.
BodyProof prove_body(const platform::File& output, const platform::File& input, std::int64_t size,
                     std::uint16_t& body_crc, RunProgress* progress = nullptr);
