// The rename for file systems without a no-replace rename: its name is claimed with an empty file
// of its own, and each check of that claim is seen to hold when another program acts between the
// calls. The file system here has the no-replace rename; refusing it with EINVAL, as FUSE drivers
// do, takes the claim's way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "failing_calls.h"
#include "files/rename_new.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

void append(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

TEST(RenameOverClaim, EachCheckOfTheClaimHolds) {
    const struct Row {
        const char* what;
        bool taken_before;  // TO holds a file of another program's before the call
        std::function<void(const fs::path&)> at_check;    // just before the claim is checked
        bool rename_fails;                                // the rename over the claim fails (EIO)
        std::function<void(const fs::path&)> at_give_up;  // just before a failed claim is removed
        int result_errno;                                 // 0 when the rename is done
        const char* to_holds;  // what TO holds afterwards, or null when it is gone
    } rows[] = {
        {"a free name", false, nullptr, false, nullptr, 0, "proven"},
        {"a taken name", true, nullptr, false, nullptr, EEXIST, "another program's"},
        {"the claim grows before it is checked", false,
         [](const fs::path& folder) { append(folder / "TO", "x"); }, false, nullptr, EEXIST, "x"},
        {"the claim replaced before it is checked", false,
         [](const fs::path& folder) {
             append(folder / "OTHER", "another program's");
             fs::rename(folder / "OTHER", folder / "TO");
         },
         false, nullptr, EEXIST, "another program's"},
        {"the rename over the claim fails", false, nullptr, true, nullptr, EIO, nullptr},
        {"another file takes the name before the claim goes", false, nullptr, true,
         [](const fs::path& folder) {
             append(folder / "OTHER", "another program's");
             fs::rename(folder / "OTHER", folder / "TO");
         },
         EIO, "another program's"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        folder.write("FROM", "proven");
        if (row.taken_before) {
            folder.write("TO", "another program's");
        }
        const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        FailingCalls calls;
        calls.fail("renameat2", 1, EINVAL);  // no rename with flags here
        if (row.rename_fails) {
            calls.also_fail({"renameat2", "", 2}, EIO);
        }
        if (row.at_check) {
            calls.before("fstatat", 1, [&] { row.at_check(folder.path()); });
        }
        if (row.at_give_up) {
            calls.before("fstatat", 2, [&] { row.at_give_up(folder.path()); });
        }
        errno = 0;
        const int result = platform::rename_no_replace(dir, "FROM", dir, "TO");
        const int error = errno;
        ::close(dir);
        EXPECT_EQ(result, row.result_errno == 0 ? 0 : -1);
        if (row.result_errno != 0) {
            EXPECT_EQ(error, row.result_errno);
            EXPECT_EQ(folder.read("FROM"), "proven") << "what was to be renamed stays";
        }
        if (row.to_holds) {
            EXPECT_EQ(folder.read("TO"), row.to_holds) << "only the run's own claim is removed";
        } else {
            EXPECT_FALSE(fs::exists(folder.path() / "TO")) << "the claim is removed";
        }
    }
}

}  // namespace
