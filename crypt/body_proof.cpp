/*
 * Reads an output's body back, takes its CRC and, for an encryption, undoes the transform and
 * compares the result with the input. Each part is read by read_back_part, after the copy or
 * following it through a WrittenMark; joined then folds the results, in file order, into one
 * verdict and one CRC. prove_body does both for a finished output, each part filling its own
 * element of the results.
 */
#include "body_proof.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "crc.h"
#include "format.h"

namespace {

constexpr std::int64_t key_length = 1000;

}  // namespace

PartReadBack read_back_part(const platform::File& output, std::int64_t shift,
                            const Comparison* compare, const Stretch& part,
                            const WrittenMark* written, PartProgress& counted, std::size_t slot) {
    // Small blocks: they stay in the processor's cache.
    constexpr auto block_size = static_cast<std::int64_t>(proof_block_size);
    PartReadBack back;
    // Set before the first read, so a part that ends in a failure also counts as read back.
    back.done = true;
    const auto failed = [&back](BodyProof result, platform::CarriedError error) {
        back.result = result;
        back.error = error;
        return back;
    };
    const auto body = std::make_unique_for_overwrite<std::uint8_t[]>(proof_block_size);
    const auto plain =
        std::make_unique_for_overwrite<std::uint8_t[]>(compare ? proof_block_size : 0);
    for (std::int64_t at = part.from; at < part.to;) {
        // The mark is asked again for each block, so the reader never runs ahead of the copy.
        const std::int64_t end = written ? std::min(written->wait_past(at), part.to) : part.to;
        if (end <= at) {
            break;  // the copy of this part ended here
        }
        const auto want = static_cast<std::size_t>(std::min(end - at, block_size));
        const std::int64_t got = output.read_at(shift + at, body.get(), want);
        if (got < 0) {
            return failed(BodyProof::output_unreadable, platform::carry_error());
        }
        const auto n = static_cast<std::size_t>(got);
        // The CRC is that of the stored bytes, so it is taken before apply_from changes the same
        // buffer in place.
        back.crc = keys::crc16_update(back.crc, body.get(), n);
        back.length += got;
        if (compare) {
            const std::int64_t expect = compare->input.read_at(at, plain.get(), want);
            if (expect < 0) {
                return failed(BodyProof::input_unreadable, platform::carry_error());
            }
            // The key repeats every 1000 bytes of the input's offset: a block at 262144 starts at
            // key position 144.
            compare->key.apply_from(static_cast<std::size_t>(at % key_length), body.get(), n);
            // The counts are compared first, so memcmp only sees bytes that both reads filled.
            if (got != expect || std::memcmp(body.get(), plain.get(), n) != 0) {
                return failed(BodyProof::differs, {EIO, 0, nullptr});
            }
        }
        counted.add(slot, (compare ? 2 : 1) * std::uint64_t{n});
        if (n < want) {
            break;  // the files end here
        }
        at += got;
    }
    return back;
}

BodyProof joined(const std::vector<PartReadBack>& parts, std::int64_t size,
                 std::uint16_t& body_crc) {
    body_crc = 0;
    std::int64_t compared = 0;
    for (const PartReadBack& part : parts) {
        if (part.result != BodyProof::proven) {
            platform::put_back(part.error);
            return part.result;
        }
        // Combining depends on the order: the CRC so far covers the bytes just before this part's.
        body_crc = keys::crc16_combine(body_crc, part.crc, static_cast<std::uint64_t>(part.length));
        compared += part.length;
    }
    // prove_body asks for size + 1 bytes, so two files that both grew by the same byte match but
    // are caught here.
    if (compared != size) {
        errno = EIO;
        return BodyProof::differs;
    }
    return BodyProof::proven;
}

BodyProof prove_body(const platform::File& output, const platform::File& input, std::int64_t size,
                     std::uint16_t& body_crc, RunProgress* progress) {
    // One byte further than the input's size: a file that holds more shows.
    const std::vector<Stretch> parts = parts_of(0, size + 1);
    const KeyStream key(proof_block_size);
    const Comparison compare{input, key};
    std::vector<PartReadBack> proofs(parts.size());
    PartProgress counted(parts.size(), progress);
    side_by_side(parts.size(), [&](std::size_t i) {
        proofs[i] = read_back_part(output, header_size, &compare, parts[i], nullptr, counted, i);
    });
    counted.all_ended();
    return joined(proofs, size, body_crc);
}
