// The count of a run's work: handed on when it passes another hundredth of the whole, from none
// to the whole, whatever the size of the whole and of the steps it is counted in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "run_progress.h"
#include "test_name.h"

namespace {

using Count = std::pair<std::uint64_t, std::uint64_t>;  // done, total

// 128 bits hold any product of two 64-bit counts.
__extension__ typedef unsigned __int128 Wide;

// The hundredths of the whole that `done` has passed, in arithmetic of its own.
std::uint64_t hundredths(std::uint64_t done, std::uint64_t total) {
    return static_cast<std::uint64_t>(static_cast<Wide>(done) * 100 / total);
}

struct Steps {
    const char* label;
    std::uint64_t total;
    std::uint64_t step;  // counted a step at a time, the last one shorter
};

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;

const Steps cases[] = {
    {"a whole of fifty bytes, a byte at a time", 50, 1},
    {"a whole of a hundred bytes, at once", 100, 100},
    {"a whole of 257 bytes, seven at a time", 257, 7},
    {"three blocks and a bit, a block at a time", 3 * mib + 12345, mib},
    {"three passes over five GiB, a block at a time", 3 * (5 * gib + 7), mib},
    {"a whole beyond what 32 bits count, in steps of 3 GiB", (std::uint64_t{1} << 40) + 99,
     3 * gib},
    // Hundredths that are no whole count: each is passed at the count just beyond it.
    {"a whole of 257 bytes, a byte at a time", 257, 1},
    {"a whole of 199 bytes, three at a time", 199, 3},
    // A hundredth of it times a hundred does not fit in 64 bits.
    {"a whole near the largest count, in steps of 2^57",
     std::numeric_limits<std::uint64_t>::max() - 12, std::uint64_t{1} << 57},
};

class Counting : public testing::TestWithParam<Steps> {};

TEST_P(Counting, ShowsEachNewHundredthOnceFromNoneToTheWhole) {
    const Steps& steps = GetParam();
    std::vector<Count> shown;
    RunProgress progress;
    progress.start(steps.total, [&](std::uint64_t done, std::uint64_t total) {
        shown.emplace_back(done, total);
    });
    ASSERT_EQ(shown, (std::vector<Count>{{0, steps.total}})) << "none done, at the start";

    std::uint64_t done = 0;
    std::uint64_t passed = 0;  // hundredths passed by the count shown last
    while (done < steps.total) {
        const std::uint64_t step = std::min(steps.step, steps.total - done);
        const std::size_t shown_before = shown.size();
        progress.add(step);
        done += step;
        const bool worth_showing = hundredths(done, steps.total) > passed;
        ASSERT_EQ(shown.size(), shown_before + (worth_showing ? 1 : 0)) << "at " << done;
        if (worth_showing) {
            ASSERT_EQ(shown.back(), Count(done, steps.total));
            passed = hundredths(done, steps.total);
        }
    }
    EXPECT_EQ(shown.back(), Count(steps.total, steps.total)) << "the whole is shown";
    EXPECT_LE(shown.size(), 101u) << "at most once a hundredth, and once at the start";

    const std::size_t shown_at_the_whole = shown.size();
    progress.add(steps.step);
    EXPECT_EQ(shown.size(), shown_at_the_whole) << "nothing beyond the whole";
}

INSTANTIATE_TEST_SUITE_P(Rows, Counting, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Steps>& row) {
                             return test_name(row.param.label);
                         });

TEST(RunProgress, ShowsNothingWithoutAWhole) {
    std::vector<Count> shown;
    RunProgress empty;
    empty.start(0,
                [&](std::uint64_t done, std::uint64_t total) { shown.emplace_back(done, total); });
    empty.add(mib);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
