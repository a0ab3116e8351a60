#pragma once
// An output's body read back, in parts side by side: an encryption's transformed back and compared
// with the input, read again (its input is wiped afterwards: only its own bytes can show a fault in
// the transform), a decryption's checksum taken. A part may be read back after the copy or beside
// it, following its writes.

#include <cstdint>
#include <vector>

#include "files/error_text.h"
#include "files/file.h"
#include "parts.h"
#include "run_progress.h"
#include "transform.h"
#include "written_mark.h"

enum class BodyProof { proven, output_unreadable, input_unreadable, differs };

// What reading back one part found: proven (so far) or why not, the CRC-16/ARC of the bytes as
// stored, and how many were read. `done` is set once the part has been read back, to its end or to
// the failure.
struct PartReadBack {
    BodyProof result = BodyProof::proven;
    // Taken on the part's own thread: its file layer's reason is that thread's.
    platform::CarriedError error;
    std::uint16_t crc = 0;
    std::int64_t length = 0;
    bool done = false;
};

// The input to compare the bytes read back with, once transformed back.
struct Comparison {
    const platform::File& input;
    const KeyStream& key;  // of proof_block_size bytes at least
};
inline constexpr std::size_t proof_block_size = 256 << 10;

// Reads back the input's bytes `part` as written to the output `shift` bytes further on: where
// `written` is given, only as far as it has moved on, waiting for it; otherwise up to the part's
// end or the output's. Compares them with the input where `compare` is given (its bytes from 0 on).
// The bytes read from both files are counted into `counted` as part `slot`.
PartReadBack read_back_part(const platform::File& output, std::int64_t shift,
                            const Comparison* compare, const Stretch& part,
                            const WrittenMark* written, PartProgress& counted, std::size_t slot);

// The parts read back, in order, joined: proven when each was and together they hold exactly
// `size` bytes, body_crc then their CRC-16/ARC; otherwise the first part's failure (errno set).
BodyProof joined(const std::vector<PartReadBack>& parts, std::int64_t size,
                 std::uint16_t& body_crc);

// Compares the output's body (from the end of its header on) with the input's `size` bytes: proven
// when the body gives back exactly those bytes and neither file holds more. body_crc then gets the
// CRC-16/ARC of the body as stored. On a failed read errno is set. The bytes read from both files
// are counted into progress, when there is one, on the calling thread alone.
BodyProof prove_body(const platform::File& output, const platform::File& input, std::int64_t size,
                     std::uint16_t& body_crc, RunProgress* progress = nullptr);
