#pragma once
// The body transform: each byte XOR the long-password entry at the key index, which runs from 0
// to 999 and starts over. The same transform encrypts and decrypts.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "files/file.h"
#include "files/new_file.h"
#include "parts.h"
#include "run_progress.h"
#include "written_mark.h"

// The long-password entry for the next body byte; callers set it to 0 before each body.
extern int key_index;

// What transform_body returns when the input could not be read, and when the output did not take
// every byte (errno says why in both).
constexpr std::int64_t unreadable_input = -2;
constexpr std::int64_t unwritable_output = -1;

// The parts that a copy of the input's bytes [from, to) to `output` is worked in: several side by
// side where the output has no name yet, else one, written from its start to its end in order.
std::vector<Stretch> copy_parts(std::int64_t from, std::int64_t to,
                                const platform::NewFile& output);

// What reads a part of the copy back while the copy goes on: run on a thread of its own for each
// part, with the part's index and stretch of the input and how far the part has been written; it
// counts what it reads into `counted` as part `slot`. Where no thread can be had, it is not run.
using FollowPart =
    std::function<void(std::size_t part, const Stretch& stretch, const WrittenMark& written,
                       PartProgress& counted, std::size_t slot)>;

// Copies the input's bytes from `from` up to `to` (or its end) to the output, transformed, in
// copy_parts(). Returns the number of bytes copied, or one of the two failures above. written_crc
// becomes the CRC-16/ARC of the bytes written, and read_crc (where given) that of the bytes read.
// The bytes copied are counted into progress, when there is one, and so are those that `follow`
// (where given) reads back.
std::int64_t transform_body(const platform::File& input, std::int64_t from, std::int64_t to,
                            platform::NewFile& output, std::uint16_t& written_crc,
                            RunProgress* progress = nullptr, std::uint16_t* read_crc = nullptr,
                            const FollowPart* follow = nullptr);

// The long password's low bytes, repeated so that a run of up to `span` bytes from any key index
// is one contiguous stretch: the XOR is then a plain loop that the compiler vectorises.
class KeyStream {
  public:
    explicit KeyStream(std::size_t span);
    // The stream is the long password's bytes: overwritten when it goes.
    ~KeyStream();
    KeyStream(const KeyStream&) = delete;
    KeyStream& operator=(const KeyStream&) = delete;
    // Transforms bytes in place as the next bytes of the body, advancing the key index.
    void apply(std::uint8_t* data, std::size_t length) const;
    // Transforms bytes in place as the body's bytes from long-password entry `entry` (0 to 999)
    // on, leaving the key index alone: parts of one body can be transformed side by side.
    void apply_from(std::size_t entry, std::uint8_t* data, std::size_t length) const;

  private:
    std::size_t span_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};
