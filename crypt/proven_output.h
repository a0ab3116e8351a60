#pragma once
// The output of a run, written beside the input without a name (or under a temporary one), and
// given its own name only once it has been read back and proven and flushed to the disk. Until
// then it is removed when the run ends. The proof reads the output while the disk takes it: the
// flush waits on the disk and the proof on the processor, and both end before the file is named.
//
// An encryption's output is transformed back and compared with the input, read again: its input
// is wiped afterwards, and only the bytes themselves can show a fault in the transform. A
// decryption's output is compared with a checksum of what was written: its input goes to the
// trash, not through the wipe.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "body_proof.h"
#include "files/held_file.h"
#include "files/new_file.h"
#include "run_progress.h"

class ProvenOutput {
  public:
    // Creates the file beside the input, open to its owner alone while it is written.
    using Naming = platform::NewFile::Naming;
    bool create(const platform::HeldFile& input, Naming naming = Naming::unnamed_or_temporary);
    platform::NewFile& file() { return file_; }

    // Copies the input's body, from `from` on, to the file, transformed (as transform_body does,
    // written_crc and read_crc with it). Where the file has no name yet, each part of the copy is
    // read back beside it, through an open of its own, as the proof below would read it after the
    // copy: an encryption's compared with the input's bytes read again, a decryption's checksum
    // taken. The proof then reads only what is left.
    std::int64_t write_body(const platform::File& reading, const platform::HeldFile& input,
                            std::int64_t from, bool encrypts, std::uint16_t& written_crc,
                            std::uint16_t* read_crc, RunProgress* progress);

    // Both proofs first give the finished output the input's access and then flush it to the
    // disk while they read it back. The bytes read back are counted into progress, when there is
    // one: the output's, and an encryption's input too.
    //
    // An encryption is proven when its header is the one written, its signature the one its body
    // gives with the password, and its body gives back the input's bytes.
    bool prove_encryption(const platform::HeldFile& input, const char* old_ext,
                          const char* password, RunProgress* progress);
    // A decryption is proven when it holds `size` bytes whose CRC-16/ARC is written_crc, the
    // checksum of what was written.
    bool prove_decryption(const platform::HeldFile& input, std::int64_t size,
                          std::uint16_t written_crc, RunProgress* progress);

    enum class Commit { named, not_named, named_not_durable };
    // Gives the proven and flushed output its name (never replacing a file) and flushes its
    // folder.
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
    // Gives the output the input's access, opens it again for reading, and runs `read_back` while
    // the file is flushed: true when both succeeded.
    bool read_back_while_flushed(const platform::HeldFile& input,
                                 const std::function<bool()>& read_back);
    bool encryption_read_back(const platform::HeldFile& input, const char* old_ext,
                              const char* password, RunProgress* progress);
    // The body as read back beside the copy (read_beside_), joined, and the ends of the files
    // beyond it: proven when the output's body holds `size` bytes and nothing more (nor the input,
    // where it was compared), body_crc then the body's CRC-16/ARC.
    BodyProof proven_beside(std::int64_t body_at, const platform::File* input, std::int64_t size,
                            std::uint16_t& body_crc) const;

    platform::NewFile file_;
    std::vector<PartReadBack> read_back_;
    bool read_beside_ = false;  // every part of the body was read back beside its copy
    std::string error_;
    bool input_unreadable_ = false;
};
