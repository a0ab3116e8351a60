// The parts a long pass is cut into follow the processors that the process may run on, not the
// machine's count; and a cgroup's processor-time quota is read as the processors it gives.

#include "runtime/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "parts.h"

namespace {

// An empty `cores` means that the text sets no limit: "max", a negative quota, a zero period and
// text that cannot be read all give it.
struct QuotaRow {
    std::string name;
    std::string cpu_max;
    std::optional<unsigned> cores;
};

class CpuQuota : public testing::TestWithParam<QuotaRow> {};

TEST_P(CpuQuota, GivesTheProcessorsOfTheQuotaOverItsPeriod) {
    EXPECT_EQ(crt::cores_of_quota(GetParam().cpu_max), GetParam().cores);
}

// A quota that is no whole number of processors is rounded up: 150000 over 100000 is 1.5 and gives
// 2, and 50000 over 100000 is 0.5 and gives 1, so a limit never comes out as no processor.
INSTANTIATE_TEST_SUITE_P(Rows, CpuQuota,
                         testing::Values(QuotaRow{"NoLimit", "max 100000", std::nullopt},
                                         QuotaRow{"TwoWhole", "200000 100000", 2u},
                                         QuotaRow{"APartOfOneMore", "150000 100000", 2u},
                                         QuotaRow{"LessThanOne", "50000 100000", 1u},
                                         QuotaRow{"VersionOnesNoLimit", "-1 100000", std::nullopt},
                                         QuotaRow{"Unreadable", "", std::nullopt},
                                         QuotaRow{"NoPeriod", "100000 0", std::nullopt},
                                         QuotaRow{"NotANumber", "12ab 100000", std::nullopt}),
                         [](const testing::TestParamInfo<QuotaRow>& row) {
                             return row.param.name;
                         });

// Runs the rest of a test on these processors alone, and gives the thread its own back after.
class Affinity : public testing::TestWithParam<std::vector<int>> {
  protected:
    // The thread's own set is read before anything can skip the test, because TearDown runs after
    // a skip too and puts that set back.
    void SetUp() override {
        ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
        for (int cpu : GetParam()) {
            if (!CPU_ISSET(static_cast<std::size_t>(cpu), &own)) {
                GTEST_SKIP() << "processor " << cpu << " is not this test's to run on";
            }
        }
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu : GetParam()) {
            CPU_SET(static_cast<std::size_t>(cpu), &chosen);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof chosen, &chosen), 0);
    }
    void TearDown() override { sched_setaffinity(0, sizeof own, &own); }

    cpu_set_t own;
};

TEST_P(Affinity, APassTakesNoMorePartsThanTheProcessorsItMayRunOn) {
    const auto cores = static_cast<unsigned>(GetParam().size());
    EXPECT_EQ(crt::usable_cores(), cores);
    // The range is 2^30 long, so that the processors or the cap decide the number of parts and not
    // the length. The smaller of the two is expected, which holds also where a row has more
    // processors than the cap.
    EXPECT_EQ(parts_of(0, std::int64_t{1} << 30).size(), std::min(cores, most_parts));
    EXPECT_EQ(parts_of(0, std::int64_t{1} << 30, 0, most_parts_of_one_read).size(),
              std::min(cores, most_parts_of_one_read));
}

INSTANTIATE_TEST_SUITE_P(Rows, Affinity,
                         testing::Values(std::vector<int>{0}, std::vector<int>{0, 1},
                                         std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}),
                         [](const testing::TestParamInfo<std::vector<int>>& row) {
                             // Test names must differ within a suite, so two rows may not have the
                             // same number of processors.
                             return std::to_string(row.param.size()) + "Processors";
                         });

}  // namespace
