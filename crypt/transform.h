#pragma once
// The body transform: each byte XOR the long-password entry at the key index, which runs from 0
// to 999 and starts over. The same transform encrypts and decrypts.

#include <cstdint>
#include <cstdio>

// The long-password entry for the next body byte; callers set it to 0 before each body.
extern int key_index;

// Copies the input stream to its end into the output stream, transformed. Returns the number of
// bytes copied, or -1 when a read failed or the output did not take every byte.
std::int64_t transform_body(std::FILE* input, std::FILE* output);

#include <memory>

// The long password's low bytes, repeated so that a run of up to `span` bytes from any key index
// is one contiguous stretch: the XOR is then a plain loop that the compiler vectorises.
class KeyStream {
  public:
    explicit KeyStream(std::size_t span);
    // Transforms bytes in place as the next bytes of the body, advancing the key index.
    void apply(std::uint8_t* data, std::size_t length) const;

  private:
    std::size_t span_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};
