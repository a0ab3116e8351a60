#include "writeback.h"

#include <system_error>

namespace platform {

Writeback::Writeback(const File& file) : file_(file) {
    try {
        asking_ = std::thread([this] { ask(); });
    } catch (const std::system_error&) {
        // The writers ask on their own threads, as a single pass does.
    }
}

Writeback::~Writeback() {
    if (!asking_.joinable()) {
        return;
    }
    {
        const std::lock_guard hold(lock_);
        ending_ = true;
    }
    more_.notify_one();
    asking_.join();
}

void Writeback::written(std::uint64_t bytes) {
    std::uint64_t before = 0;
    {
        const std::lock_guard hold(lock_);
        before = written_;
        written_ += bytes;
    }
    if (asking_.joinable()) {
        more_.notify_one();
    } else {
        file_.pace_writeback(static_cast<std::int64_t>(before),
                             static_cast<std::int64_t>(before + bytes));
    }
}

void Writeback::ask() {
    std::uint64_t asked = 0;  // the count at the last look
    std::unique_lock hold(lock_);
    for (;;) {
        more_.wait(hold, [&] { return ending_ || written_ != asked; });
        // What is left when the pass has ended goes to the disk with the flush that follows.
        if (ending_) {
            return;
        }
        const std::uint64_t now = written_;
        hold.unlock();
        file_.pace_writeback(static_cast<std::int64_t>(asked), static_cast<std::int64_t>(now));
        asked = now;
        hold.lock();
    }
}

}  // namespace platform
