#include "transform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "crc.h"
#include "files/read_blocks.h"
#include "files/writeback.h"
#include "long_password.h"
#include "parts.h"
#include "runtime/secret_memory.h"

int key_index = 0;

namespace {

constexpr std::size_t block_size = crt::stream_block_size;
constexpr std::size_t key_length = 1000;

void xor_run(std::uint8_t* __restrict data, const std::uint8_t* __restrict key,
             std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        data[i] ^= key[i];
    }
}

}  // namespace

KeyStream::KeyStream(std::size_t span)
    : span_(span), bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(span + key_length)) {
    const std::size_t length = span + key_length;
    crt::keep_out_of_swap(bytes_.get(), length);
    for (std::size_t i = 0; i < key_length; ++i) {
        bytes_[i] = static_cast<std::uint8_t>(keys::long_password[i]);
    }
    // The rest repeats what is already there, in ever longer copies.
    for (std::size_t filled = key_length; filled < length;) {
        const std::size_t copy = std::min(filled, length - filled);
        std::memcpy(bytes_.get() + filled, bytes_.get(), copy);
        filled += copy;
    }
}

KeyStream::~KeyStream() {
    crt::wipe(bytes_.get(), span_ + key_length);
}

void KeyStream::apply(std::uint8_t* data, std::size_t length) const {
    if (length == 0) {
        return;
    }
    // A key index that has reached 1000 starts over before the byte is combined.
    const std::size_t entry = static_cast<std::size_t>(key_index) % key_length;
    apply_from(entry, data, length);
    key_index = static_cast<int>((entry + length - 1) % key_length + 1);
}

void KeyStream::apply_from(std::size_t entry, std::uint8_t* data, std::size_t length) const {
    while (length > 0) {
        const std::size_t run = length < span_ ? length : span_;
        xor_run(data, bytes_.get() + entry, run);
        entry = (entry + run) % key_length;
        data += run;
        length -= run;
    }
}

namespace {

struct PartCopy {
    std::int64_t copied = 0;  // from the part's start, up to the first byte not copied
    std::uint16_t crc = 0;
    std::uint16_t read_crc = 0;  // where asked for
    std::int64_t failure = 0;    // unreadable_input or unwritable_output, or 0
    int error = 0;
};

// Closes the mark however the part ends: its reader then stops waiting.
struct ClosedAtEnd {
    WrittenMark& mark;
    ~ClosedAtEnd() { mark.close(); }
};

// Copies the input's bytes of `part` to the output, `shift` bytes further on (behind its header,
// or without the input's), transformed from long-password entry `entry` on, moving `mark` on after
// each write.
PartCopy copy_part(const platform::File& input, const Stretch& part, const platform::File& output,
                   std::int64_t shift, const KeyStream& key, std::size_t entry, std::size_t block,
                   bool take_read_crc, platform::Writeback& writeback, WrittenMark& mark,
                   PartProgress& progress, std::size_t index) {
    const ClosedAtEnd closing{mark};
    PartCopy copy;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(block);
    // Writes of whole blocks end on the output's block boundaries: the first one, behind a
    // header, is that much shorter, and the rest then fill whole pages of the page cache.
    std::size_t first = block == block_size
                            ? block - static_cast<std::size_t>((part.from + shift) %
                                                               static_cast<std::int64_t>(block))
                            : block;
    for (std::int64_t at = part.from; at < part.to;) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(part.to - at, static_cast<std::int64_t>(first)));
        first = block;
        const std::int64_t got = input.read_at(at, buffer.get(), want);
        if (got < 0) {
            return {copy.copied, copy.crc, copy.read_crc, unreadable_input, errno};
        }
        const auto n = static_cast<std::size_t>(got);
        if (take_read_crc) {
            copy.read_crc = keys::crc16_update(copy.read_crc, buffer.get(), n);
        }
        key.apply_from(entry, buffer.get(), n);
        entry = (entry + n) % key_length;
        copy.crc = keys::crc16_update(copy.crc, buffer.get(), n);
        if (n > 0 && output.write_at(at + shift, buffer.get(), n) != 0) {
            return {copy.copied, copy.crc, copy.read_crc, unwritable_output, errno};
        }
        writeback.written(n);
        mark.reach(at + got);
        copy.copied += got;
        progress.add(index, n);
        if (n < want) {
            break;  // the input ends here
        }
        at += got;
    }
    return copy;
}

}  // namespace

std::vector<Stretch> copy_parts(std::int64_t from, std::int64_t to,
                                const platform::NewFile& output) {
    // Parts side by side write ahead of the file's end; only a file of the system's own file
    // systems, with no name yet, is written so. Any other is written from its start to its end
    // in order, as some drivers (FUSE ones among them) need.
    return output.unnamed() ? parts_of(from, to) : std::vector<Stretch>{{from, to}};
}

std::int64_t transform_body(const platform::File& input, std::int64_t from, std::int64_t to,
                            platform::NewFile& output, std::uint16_t& written_crc,
                            RunProgress* progress, std::uint16_t* read_crc,
                            const FollowPart* follow) {
    // A small body needs no more than its own size: a block is a cost paid for each file.
    const std::size_t block = static_cast<std::size_t>(
        std::clamp<std::int64_t>(to - from, 1, static_cast<std::int64_t>(block_size)));
    const KeyStream key(block);
    const std::vector<Stretch> parts = copy_parts(from, to, output);
    const std::int64_t shift = output.size() - from;
    // A key index that has reached 1000 starts over before the byte is combined.
    const auto entry = static_cast<std::size_t>(key_index) % key_length;
    std::vector<PartCopy> copies(parts.size());
    std::vector<WrittenMark> marks(parts.size());
    // The copy's parts count first, their readers after them.
    PartProgress counted(follow ? 2 * parts.size() : parts.size(), progress);
    {
        // The readers' threads are made first, and a reader whose thread cannot be had is not run;
        // a writer whose thread cannot be had runs on this thread. So no reader is ever waited for
        // by the writer it waits on. They are joined however the copy ends.
        struct Joined {
            std::vector<std::thread> threads;
            ~Joined() {
                for (std::thread& thread : threads) {
                    thread.join();
                }
            }
        } joined;
        std::vector<std::thread>& readers = joined.threads;
        readers.reserve(follow ? parts.size() : 0);
        for (std::size_t i = 0; follow && i < parts.size(); ++i) {
            try {
                readers.emplace_back(*follow, i, std::cref(parts[i]), std::cref(marks[i]),
                                     std::ref(counted), parts.size() + i);
            } catch (const std::system_error&) {
                // This part is not read back beside its copy.
            }
        }
        platform::Writeback writeback(output.file());
        side_by_side(parts.size(), [&](std::size_t i) {
            const auto into = static_cast<std::size_t>(parts[i].from - from) % key_length;
            copies[i] =
                copy_part(input, parts[i], output.file(), shift, key, (entry + into) % key_length,
                          block, read_crc != nullptr, writeback, marks[i], counted, i);
        });
    }
    counted.all_ended();

    // The bytes copied are those up to the first that was not: a part that met a failure or the
    // input's end holds the last of them.
    std::int64_t total = 0;
    written_crc = 0;
    std::uint16_t read = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PartCopy& copy = copies[i];
        total += copy.copied;
        output.written_to(from + shift + total);
        if (copy.failure != 0) {
            errno = copy.error;
            return copy.failure;
        }
        const auto length = static_cast<std::uint64_t>(copy.copied);
        written_crc = keys::crc16_combine(written_crc, copy.crc, length);
        read = keys::crc16_combine(read, copy.read_crc, length);
        if (copy.copied < parts[i].to - parts[i].from) {
            break;
        }
    }
    if (read_crc) {
        *read_crc = read;
    }
    if (total > 0) {
        key_index =
            static_cast<int>((entry + static_cast<std::size_t>(total) - 1) % key_length + 1);
    }
    return total;
}
