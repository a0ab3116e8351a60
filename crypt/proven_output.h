#pragma once
// The output of a run, written beside the input without a name (or under a temporary one), and
// given its own name only once it has been read back and proven and flushed to the disk. Until
// then it is removed when the run ends.
//
// An encryption's output is transformed back and compared with the input, read again: its input
// is wiped afterwards, and only the bytes themselves can show a fault in the transform. A
// decryption's output is compared with a checksum of what was written: its input goes to the
// trash, not through the wipe.

#include <cstdint>
#include <string>

#include "crt/held_file.h"
#include "crt/new_file.h"

class ProvenOutput {
  public:
    // Creates the file beside the input, open to its owner alone while it is written.
    bool create(const platform::HeldFile& input);
    platform::NewFile& file() { return file_; }

    // Reads the finished encryption back: true when its header is the one written, its signature
    // the one its body gives with the password, and its body gives back the input's bytes.
    bool prove_encryption(const platform::HeldFile& input, const char* old_ext,
                          const char* password);
    // Reads the finished decryption back: true when it holds `size` bytes whose CRC-16/ARC is
    // written_crc, the checksum of what was written.
    bool prove_decryption(std::int64_t size, std::uint16_t written_crc);

    enum class Commit { named, not_named, named_not_durable };
    // Gives the output the input's access, flushes it to the disk, gives it its name (never
    // replacing a file) and flushes its folder.
    Commit commit(const platform::HeldFile& input, const std::string& name);

    // True when the named output is still what was written, under its name.
    bool still_named() const { return file_.still_named(); }

    // Removes the output, unless it has its name: false when a temporary file stays behind
    // (leftover() names it).
    bool discard() { return file_.discard(); }
    const std::string& leftover() const { return file_.temporary_name(); }

    // Why the last step failed, in plain words; input_unreadable() when it was the input that
    // could not be read again.
    const std::string& error() const { return error_; }
    bool input_unreadable() const { return input_unreadable_; }

  private:
    bool fail(const std::string& what);

    platform::NewFile file_;
    std::string error_;
    bool input_unreadable_ = false;
};
