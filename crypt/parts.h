#pragma once
// A pass over a long stretch of a file that is already in the page cache is bound by the
// processor: it is worked in parts side by side, one thread each.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "run_progress.h"

struct Stretch {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// How many parts a pass takes at most. A pass that takes the CRC-16 of one file in the page cache
// is bound by the processor, and goes faster with each core up to eight. The copy, which waits on
// the disk, and an encryption's proof were no faster with more than four; each part holds blocks
// of its own.
inline constexpr unsigned most_parts_of_one_read = 8;
inline constexpr unsigned most_parts = 4;

// [from, to) cut into parts of whole 1 MiB blocks, each at least 4 MiB and no more of them than
// `cores` (by default those the process may use) nor `most`; a shorter stretch is one part.
std::vector<Stretch> parts_of(std::int64_t from, std::int64_t to, unsigned cores = 0,
                              unsigned most = most_parts);

// Runs work(i) for each of `count` parts: the first on this thread, the others on threads of their
// own (or on this one, where no thread can be had). Returns when all have ended.
void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work);

// What the parts of a pass have done so far, counted by each part on its own thread and shown from
// this thread alone (the one that works the first part): each time the first part has done a
// block, and once all have ended. The parts go at much the same pace.
class PartProgress {
  public:
    // Counts nothing when there is no progress.
    PartProgress(std::size_t count, RunProgress* progress) : done_(count), progress_(progress) {}

    // Counts bytes as done by part i.
    void add(std::size_t part, std::uint64_t bytes) {
        if (!progress_) {
            return;
        }
        // Each part has one writer: a plain store, no locked addition on a shared cache line.
        done_[part].store(done_[part].load(std::memory_order_relaxed) + bytes,
                          std::memory_order_relaxed);
        if (part == 0) {
            show();
        }
    }
    // Once all parts have ended: what the others did after the first part's last block.
    void all_ended() {
        if (progress_) {
            show();
        }
    }

  private:
    void show();

    std::vector<std::atomic<std::uint64_t>> done_;
    std::uint64_t shown_ = 0;
    RunProgress* progress_;
};
