/*
 * Cuts a byte range into block-aligned stretches, runs the work once per index on threads, and
 * sums the parts' counters for one progress display. side_by_side hands out nothing but an index,
 * which is what ties a call to its stretch and its counter.
 */
#include "parts.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "files/read_blocks.h"
#include "runtime/usable_cores.h"

namespace {

// A part is worth a thread of its own from this size on: a 16 MiB decryption took 5 ms less in
// four parts than in one.
constexpr std::int64_t least_part = std::int64_t{4} << 20;

}  // namespace

std::vector<Stretch> parts_of(std::int64_t from, std::int64_t to, unsigned cores, unsigned most) {
    const std::int64_t length = std::max<std::int64_t>(to - from, 0);
    const auto at_most = static_cast<std::int64_t>(
        std::clamp(cores != 0 ? cores : crt::usable_cores(), 1u, std::max(most, 1u)));
    const std::int64_t count = std::clamp<std::int64_t>(length / least_part, 1, at_most);
    const auto block = static_cast<std::int64_t>(crt::stream_block_size);
    // The even share is rounded up to whole blocks, so that cuts fall on block boundaries counted
    // from `from`. With 1 MiB blocks and two cores or more, 9 MiB give two parts and a step of 5
    // MiB: parts of 5 and 4 MiB.
    const std::int64_t step = ((length + count - 1) / count + block - 1) / block * block;
    std::vector<Stretch> parts(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].from = std::min(to, from + static_cast<std::int64_t>(i) * step);
        parts[i].to = i + 1 == parts.size() ? to : std::min(to, parts[i].from + step);
    }
    return parts;
}

void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(work, i);
        } catch (const std::system_error&) {
            work(i);
        }
    }
    if (count > 0) {
        work(0);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void PartProgress::show() {
    std::uint64_t done = 0;
    for (const std::atomic<std::uint64_t>& part : done_) {
        done += part.load(std::memory_order_relaxed);
    }
    // Only the growth since the last call is passed on, so that no byte is counted twice.
    progress_->add(done - shown_);
    shown_ = done;
}
