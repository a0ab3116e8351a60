#include "body_proof.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "crc.h"
#include "files/error_text.h"
#include "format.h"
#include "parts.h"
#include "transform.h"

namespace {

// Small blocks: each part holds two, and they stay in the processor's cache.
constexpr std::size_t block_size = 256 << 10;
constexpr std::int64_t key_length = 1000;

struct PartProof {
    BodyProof result = BodyProof::proven;
    // Taken on the part's own thread: its file layer's reason is that thread's.
    platform::CarriedError error;
    std::uint16_t crc = 0;
    std::int64_t length = 0;
};

PartProof prove_part(const platform::File& output, const platform::File& input,
                     const KeyStream& key, const Stretch& part, PartProgress& progress,
                     std::size_t index) {
    PartProof proof;
    const auto body = std::make_unique_for_overwrite<std::uint8_t[]>(block_size);
    const auto plain = std::make_unique_for_overwrite<std::uint8_t[]>(block_size);
    for (std::int64_t at = part.from; at < part.to;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(part.to - at, block_size));
        const std::int64_t got = output.read_at(header_size + at, body.get(), want);
        if (got < 0) {
            return {BodyProof::output_unreadable, platform::carry_error()};
        }
        const std::int64_t expect = input.read_at(at, plain.get(), want);
        if (expect < 0) {
            return {BodyProof::input_unreadable, platform::carry_error()};
        }
        const auto n = static_cast<std::size_t>(got);
        proof.crc = keys::crc16_update(proof.crc, body.get(), n);
        proof.length += got;
        key.apply_from(static_cast<std::size_t>(at % key_length), body.get(), n);
        if (got != expect || std::memcmp(body.get(), plain.get(), n) != 0) {
            return {BodyProof::differs, {EIO, 0, nullptr}};
        }
        progress.add(index, 2 * std::uint64_t{n});  // a block of the output and one of the input
        if (n < want) {
            break;  // both files end here
        }
        at += got;
    }
    return proof;
}

}  // namespace

BodyProof prove_body(const platform::File& output, const platform::File& input, std::int64_t size,
                     std::uint16_t& body_crc, RunProgress* progress) {
    // One byte further than the input's size: a file that holds more shows.
    const std::vector<Stretch> parts = parts_of(0, size + 1);
    const KeyStream key(block_size);
    std::vector<PartProof> proofs(parts.size());
    PartProgress counted(parts.size(), progress);
    side_by_side(parts.size(), [&](std::size_t i) {
        proofs[i] = prove_part(output, input, key, parts[i], counted, i);
    });
    counted.all_ended();

    body_crc = 0;
    std::int64_t compared = 0;
    for (const PartProof& proof : proofs) {
        if (proof.result != BodyProof::proven) {
            platform::put_back(proof.error);
            return proof.result;
        }
        body_crc =
            keys::crc16_combine(body_crc, proof.crc, static_cast<std::uint64_t>(proof.length));
        compared += proof.length;
    }
    if (compared != size) {
        errno = EIO;
        return BodyProof::differs;
    }
    return BodyProof::proven;
}
