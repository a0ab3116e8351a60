#include "run_progress.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint64_t hundred = 100;
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// The least count that is `hundredths` of the whole or more: total * hundredths / 100 rounded
// up, exactly, however large the total.
std::uint64_t count_at(std::uint64_t total, std::uint64_t hundredths) {
    return total / hundred * hundredths + (total % hundred * hundredths + hundred - 1) / hundred;
}

}  // namespace

void RunProgress::start(std::uint64_t total, Show show) {
    total_ = total;
    done_ = 0;
    hundredths_ = 0;
    show_ = std::move(show);
    next_ = never;
    if (total_ == 0 || !show_) {
        return;  // nothing to measure against
    }
    show_(0, total_);
    aim_at_next();
}

void RunProgress::show_count() {
    show_(std::min(done_, total_), total_);
    aim_at_next();
}

void RunProgress::aim_at_next() {
    // A small whole passes several hundredths with each byte.
    while (hundredths_ < hundred && count_at(total_, hundredths_ + 1) <= done_) {
        ++hundredths_;
    }
    next_ = hundredths_ < hundred ? count_at(total_, hundredths_ + 1) : never;
}
