// What the taskbar button is given for a count of a run's work: the whole 64 bits of the count,
// for runs over files of more than 4 GiB, and never more done than the whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "taskbar_value.h"

namespace {

using native::TaskbarValue;

struct Case {
    std::uint64_t done;
    std::uint64_t total;
    std::optional<TaskbarValue> given;
};

const Case cases[] = {
    {0, 3158073, TaskbarValue{0, 3158073}},
    {3158073, 3158073, TaskbarValue{3158073, 3158073}},
    // Counts that 32 bits would wrap to 1 GiB of 2 GiB, and to 1 of 3.
    {5368709120, 6442450944, TaskbarValue{5368709120, 6442450944}},
    {4294967297, 12884901891, TaskbarValue{4294967297, 12884901891}},
    // More counted than the whole: the whole.
    {7516192768, 6442450944, TaskbarValue{6442450944, 6442450944}},
    {1, 0, std::nullopt},
    {0, 0, std::nullopt},
};

TEST(TaskbarValue, IsTheCountItselfUpToTheWhole) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        const std::optional<TaskbarValue> given = native::taskbar_value(c.done, c.total);
        ASSERT_EQ(given.has_value(), c.given.has_value());
        if (given) {
            EXPECT_EQ(given->completed, c.given->completed);
            EXPECT_EQ(given->total, c.given->total);
        }
    }
}

}  // namespace
