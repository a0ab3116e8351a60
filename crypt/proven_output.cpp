#include "proven_output.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "body_crc.h"
#include "body_proof.h"
#include "files/error_text.h"
#include "format.h"
#include "transform.h"

bool ProvenOutput::fail(const std::string& what) {
    error_ = what + ": " + platform::error_text(errno);
    return false;
}

bool ProvenOutput::create(const platform::HeldFile& input, Naming naming) {
    return file_.create_beside(input, naming) == 0 || fail("the file could not be created");
}

std::int64_t ProvenOutput::write_body(const platform::File& reading,
                                      const platform::HeldFile& input, std::int64_t from,
                                      bool encrypts, std::uint16_t& written_crc,
                                      std::uint16_t* read_crc, RunProgress* progress) {
    const std::int64_t to = input.size();
    read_beside_ = false;
    read_back_.assign(copy_parts(from, to, file_).size(), {});
    // The copy's own open goes on writing; this one only reads. Where it cannot be had, the proof
    // reads the whole body after the copy.
    const platform::File reader = file_.unnamed() ? file_.open_beside(O_RDONLY) : platform::File();
    if (!reader) {
        return transform_body(reading, from, to, file_, written_crc, progress, read_crc);
    }
    const KeyStream key(proof_block_size);
    const Comparison compare{input.file(), key};
    // Where each input byte is in the output.
    const std::int64_t shift = file_.size() - from;
    // The copy's parts are the ones counted above (copy_parts gives the same for the same file and
    // stretch); a part beyond them would not be read back, and the proof would then read it all.
    const FollowPart follow = [&](std::size_t part, const Stretch& stretch,
                                  const WrittenMark& written, PartProgress& counted,
                                  std::size_t slot) {
        if (part < read_back_.size()) {
            read_back_[part] = read_back_part(reader, shift, encrypts ? &compare : nullptr, stretch,
                                              &written, counted, slot);
        }
    };
    const std::int64_t copied =
        transform_body(reading, from, to, file_, written_crc, progress, read_crc, &follow);
    // Where a part's reader had no thread, the proof reads the whole body after the copy (and the
    // progress, which counted the other parts already, reaches its whole early and waits there).
    read_beside_ = std::all_of(read_back_.begin(), read_back_.end(),
                               [](const PartReadBack& part) { return part.done; });
    return copied;
}

BodyProof ProvenOutput::proven_beside(std::int64_t body_at, const platform::File* input,
                                      std::int64_t size, std::uint16_t& body_crc) const {
    if (const BodyProof body = joined(read_back_, size, body_crc); body != BodyProof::proven) {
        return body;
    }
    std::uint8_t beyond = 0;
    const std::int64_t more = file_.file().read_at(body_at + size, &beyond, 1);
    if (more < 0) {
        return BodyProof::output_unreadable;
    }
    const std::int64_t more_input = input ? input->read_at(size, &beyond, 1) : 0;
    if (more_input < 0) {
        return BodyProof::input_unreadable;
    }
    if (more != 0 || more_input != 0) {
        errno = EIO;
        return BodyProof::differs;
    }
    return BodyProof::proven;
}

bool ProvenOutput::read_back_while_flushed(const platform::HeldFile& input,
                                           const std::function<bool()>& read_back) {
    // Opened again first: the input's access may give its owner less than reading, and the open
    // for reading must not depend on it. The access then comes before the flush, which takes it to
    // the disk with the bytes.
    if (file_.reopen(O_RDONLY) != 0) {
        return fail("it could not be read back");
    }
    if (file_.take_access_of(input) != 0) {
        return fail("its permissions could not be set");
    }
    // Taken on the flushing thread: the reason for its failure is that thread's.
    platform::CarriedError flush_error;
    const auto flush = [&] {
        if (file_.file().sync() != 0) {
            flush_error = platform::carry_error();
            if (flush_error.errno_value == 0) {
                flush_error = {EIO, 0, nullptr};
            }
        }
    };
    std::thread flushing;
    try {
        flushing = std::thread(flush);
    } catch (const std::system_error&) {
        // No second thread to be had: the same work, one after the other.
    }
    const bool proven = read_back();
    if (flushing.joinable()) {
        flushing.join();
    } else {
        const int read_error = errno;  // the proof's reason, should it have failed
        flush();
        errno = read_error;
    }
    if (!proven) {
        return false;
    }
    if (flush_error.errno_value != 0) {
        platform::put_back(flush_error);
        return fail("it could not be flushed to the disk");
    }
    return true;
}

bool ProvenOutput::prove_encryption(const platform::HeldFile& input, const char* old_ext,
                                    const char* password, RunProgress* progress) {
    return read_back_while_flushed(
        input, [&] { return encryption_read_back(input, old_ext, password, progress); });
}

bool ProvenOutput::encryption_read_back(const platform::HeldFile& input, const char* old_ext,
                                        const char* password, RunProgress* progress) {
    const platform::File& output = file_.file();
    std::uint8_t header[header_size] = {};
    std::uint8_t expected[header_size];
    make_id_header(old_ext, expected);
    const std::int64_t got_header = output.read_at(0, header, header_size);
    if (got_header < 0) {
        return fail("it could not be read back");
    }
    if (got_header != header_size || std::memcmp(header, expected, signature_offset) != 0 ||
        std::memcmp(header + signature_offset + 4, expected + signature_offset + 4,
                    header_size - signature_offset - 4) != 0) {
        errno = EIO;
        return fail("its header is not what was written");
    }
    std::uint16_t crc = 0;
    const BodyProof body = read_beside_
                               ? proven_beside(header_size, &input.file(), input.size(), crc)
                               : prove_body(output, input.file(), input.size(), crc, progress);
    switch (body) {
        case BodyProof::proven:
            break;
        case BodyProof::output_unreadable:
            return fail("it could not be read back");
        case BodyProof::input_unreadable:
            input_unreadable_ = true;
            return fail("the chosen file could not be read again");
        case BodyProof::differs:
            return fail("its bytes do not give back the input's");
    }
    char signature[5];
    signature_text(crc, password, signature);
    if (std::memcmp(header + signature_offset, signature, 4) != 0) {
        errno = EIO;
        return fail("its signature is not the one computed");
    }
    return true;
}

bool ProvenOutput::prove_decryption(const platform::HeldFile& input, std::int64_t size,
                                    std::uint16_t written_crc, RunProgress* progress) {
    return read_back_while_flushed(input, [&] {
        std::uint16_t crc = 0;
        std::int64_t count = size;
        if (read_beside_) {
            switch (proven_beside(0, nullptr, size, crc)) {
                case BodyProof::proven:
                    break;
                case BodyProof::differs:
                    errno = EIO;
                    return fail("its bytes are not the ones written");
                case BodyProof::output_unreadable:
                case BodyProof::input_unreadable:
                    return fail("it could not be read back");
            }
        } else if (!body_crc(file_.file(), 0, size + 1, crc, &count, progress)) {
            // One byte further than what was written: a file that holds more shows.
            return fail("it could not be read back");
        }
        if (count != size || crc != written_crc) {
            errno = EIO;
            return fail("its bytes are not the ones written");
        }
        return true;
    });
}

ProvenOutput::Commit ProvenOutput::commit(const platform::HeldFile& input,
                                          const std::string& name) {
    if (const int named = file_.give_name(input, name); named != 0) {
        fail(named == -2       ? "its folder could not be read to see that its name is still free"
             : errno == EEXIST ? "a file of that name appeared meanwhile"
                               : "it could not be given its name");
        return Commit::not_named;
    }
    if (file_.sync_folder() != 0) {
        fail("its folder could not be flushed to the disk");
        return Commit::named_not_durable;
    }
    return Commit::named;
}
