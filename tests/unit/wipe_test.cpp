// A wipe writes zeros over every byte of data, whether the file system lets it write them straight
// to the disk or only through the page cache, and however a direct write is refused.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "drive_c.h"
#include "failing_calls.h"
#include "shred.h"

namespace {

class Wipe : public DriveCTest {};

TEST_F(Wipe, EveryByteBecomesZeroWhereverTheZerosMayGo) {
    // Several parts side by side, and an end that is no whole block.
    const std::size_t size = (40 << 20) + 777;
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(1 + (i * 7 + i / 4093) % 255);
    }
    struct Case {
        const char* what;
        const char* call;  // failed once, or none
        long long reaching;
        int error;
        int expected;
    };
    const Case cases[] = {
        {"as the file system lets it", nullptr, -1, 0, 1},
        {"no direct writes on this file system", "fcntl_setfl", -1, EINVAL, 1},
        {"a direct write refused", "pwrite", 0, EINVAL, 1},
        {"a direct write refused in a later part", "pwrite", (35 << 20) + 5, EINVAL, 1},
        {"a write failing in a later part", "pwrite", (35 << 20) + 5, EIO, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write("DATA.BIN", data);
        platform::HeldFile held;
        ASSERT_EQ(held.hold("C:\\DATA.BIN"), platform::HeldFile::Hold::held);
        FailingCalls calls;
        if (c.call) {
            calls.fail({c.call, "", 1, c.reaching}, c.error);
        }
        errno = 0;
        ASSERT_EQ(shred_file(held), c.expected);
        EXPECT_TRUE(calls.unmet().empty());
        if (c.expected != 1) {
            EXPECT_EQ(errno, c.error);
            continue;
        }
        EXPECT_TRUE(drive.read("DATA.BIN") == std::string(size, '\0'));
        // While the writes go past the page cache, each is of whole blocks at a whole block.
        const bool never_direct = c.call && std::string(c.call) == "fcntl_setfl";
        bool direct = false;
        for (const auto& call : calls.log) {
            if (call.call == "fcntl_setfl" && !never_direct) {
                direct = !direct;
            } else if (direct && call.call == "pwrite") {
                EXPECT_EQ(call.offset % 4096, 0) << call.offset;
                EXPECT_EQ(call.length % 4096, 0u) << call.offset;
            }
        }
    }
}

}  // namespace
