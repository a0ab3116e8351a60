// A sparse file's wipe: its holes hold no data, and writing zeros into them would only fill the
// disk before the data is reached.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "drive_c.h"
#include "failing_calls.h"
#include "shred.h"

namespace {

// Lays down a file with two islands of data in 5 MiB of mostly holes, wipes it through a held
// file, and judges the wipe twice: by the log of pwrite calls and by reading the file back.
// Reading alone cannot tell a hole from written zeros, so the log decides which bytes were really
// written.
constexpr off_t mib = 1 << 20;

class SparseWipe : public DriveCTest {
  protected:
    // 64 KiB of data at the start and at 3 MiB, holes between and up to 5 MiB.
    void make_sparse(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string data(64 * 1024, 'd');
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 3 * mib),
                  static_cast<ssize_t>(data.size()));
        // Extends the size without writing, so everything after the second piece of data is a hole
        // too.
        ASSERT_EQ(::ftruncate(fd, 5 * mib), 0);
        ::close(fd);
    }
    // The end of a write is exclusive: one of 65536 bytes at offset 0 covers byte 65535 but not
    // 65536.
    static bool wrote_at(const FailingCalls& calls, long long byte) {
        for (const auto& call : calls.log) {
            if (call.call == "pwrite" && call.offset <= byte &&
                byte < call.offset + static_cast<long long>(call.length)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SparseWipe, EveryByteOfDataIsZeroAndTheHolesStayHoles) {
    const std::string path = host("SPARSE.BIN");
    make_sparse(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // st_blocks counts units of 512 bytes: a 5 MiB file without holes takes at least 10240 of
    // them, its 128 KiB of data alone about 256.
    if (before.st_blocks * 512 >= 5 * mib) {
        GTEST_SKIP() << "this file system keeps no holes";
    }
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SPARSE.BIN"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    ASSERT_EQ(shred_file(held), 1);
    EXPECT_EQ(drive.read("SPARSE.BIN"), std::string(5 * mib, '\0'));
    EXPECT_TRUE(wrote_at(calls, 0) && wrote_at(calls, 3 * mib + 64 * 1024 - 1)) << "the data";
    EXPECT_FALSE(wrote_at(calls, mib) || wrote_at(calls, 4 * mib)) << "no hole is written";
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, 5 * mib);
    EXPECT_LE(after.st_blocks, before.st_blocks);
}

TEST_F(SparseWipe, WhereHolesCannotBeFoundTheWholeFileIsOverwritten) {
    make_sparse(host("SPARSE.BIN"));
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SPARSE.BIN"), platform::HeldFile::Hold::held);
    for (const int error : {EINVAL, EIO}) {
        SCOPED_TRACE(error);
        FailingCalls calls;
        calls.fail("seek_data", 1, error);
        ASSERT_EQ(shred_file(held), 1);
        // From the second error on the file already reads as zeros, so these logged writes are
        // what show the overwrite.
        EXPECT_TRUE(wrote_at(calls, mib) && wrote_at(calls, 5 * mib - 1));
        EXPECT_EQ(drive.read("SPARSE.BIN"), std::string(5 * mib, '\0'));
    }
}

}  // namespace
