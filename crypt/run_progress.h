#pragma once
// How far a run has got through its long passes (the password check, the copy, the read-back),
// counted in bytes as the passes go. The count is handed on only when it has passed another
// hundredth of the whole, so that showing it costs nothing beside the passes: a hundred calls a
// run, whatever the size of the file. Counted and shown on the thread that runs the program.

#include <cstdint>
#include <functional>
#include <limits>

class RunProgress {
  public:
    using Show = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // Counts nothing and shows nothing until started: passes run on their own.
    RunProgress() = default;
    // Counts a whole of `total` bytes from here on, and shows that none is done yet.
    void start(std::uint64_t total, Show show);

    // Counts bytes of the work as done: one call a block.
    void add(std::uint64_t bytes) {
        done_ += bytes;
        if (done_ >= next_) {
            show_count();
        }
    }

  private:
    void show_count();
    // The count at which the next hundredth of the whole is passed.
    void aim_at_next();

    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t hundredths_ = 0;  // passed by the count shown last
    std::uint64_t next_ = std::numeric_limits<std::uint64_t>::max();
    Show show_;
};
