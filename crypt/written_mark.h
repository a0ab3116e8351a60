#pragma once
// How far one part of a copy has written, for a reader that follows behind it on another thread:
// the writer moves the mark on after each write, and the reader waits until it has moved past
// where it is.

#include <atomic>
#include <cstdint>

class WrittenMark {
  public:
    WrittenMark() = default;

    // The writer: every byte before `end` has been written.
    void reach(std::int64_t end) {
        state_.store(end, std::memory_order_release);
        state_.notify_all();
    }
    // The writer: nothing more will be written (the part is done, or has failed).
    void close() {
        state_.fetch_or(closed, std::memory_order_release);
        state_.notify_all();
    }

    // The reader: waits until the mark has moved past `at`, or has been closed; returns how far the
    // bytes are written, which is not past `at` only when no more will come.
    std::int64_t wait_past(std::int64_t at) const {
        for (;;) {
            const std::int64_t state = state_.load(std::memory_order_acquire);
            const std::int64_t end = state & ~closed;
            if (end > at || (state & closed) != 0) {
                return end;
            }
            state_.wait(state, std::memory_order_acquire);
        }
    }

  private:
    // One word holds both the end and whether the mark is closed: a wait that began before a close
    // sees the word change.
    static constexpr std::int64_t closed = std::int64_t{1} << 62;
    std::atomic<std::int64_t> state_{0};
};
