// The no-replace rename on every medium: the test's own folder, where the kernel refuses a taken
// name itself, and mounts whose drivers have no rename with flags, where a claim does it.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "files/rename_new.h"
#include "mounted_image.h"
#include "temp_folder.h"

namespace {

// A folder's content: relative path to bytes, folders as "name/", links as "->target".
using Tree = std::map<std::string, std::string>;

void make(const std::filesystem::path& root, const Tree& tree) {
    for (const auto& [relative, content] : tree) {
        const auto path = root / relative;
        if (relative.back() == '/') {
            std::filesystem::create_directories(path);
        } else {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << content;
        }
    }
}

Tree tree_of(const std::filesystem::path& root) {
    Tree tree;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        if (it->is_symlink()) {
            tree[relative] = "->" + std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[relative + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            tree[relative] = bytes.str();
        }
    }
    return tree;
}

// Renames folder/name paths below root through descriptors of their folders, as the program does.
int rename_below(const std::filesystem::path& root, const std::string& from,
                 const std::string& to) {
    const auto from_path = root / from;
    const auto to_path = root / to;
    const int from_dir = open(from_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int to_dir = open(to_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    errno = 0;
    const int result = platform::rename_no_replace(from_dir, from_path.filename().c_str(), to_dir,
                                                   to_path.filename().c_str());
    const int error = errno;
    close(from_dir);
    close(to_dir);
    return result == 0 ? 0 : error;
}

struct RenameCase {
    const char* name;
    Tree before;
    const char* from;
    const char* to;
    int error;  // 0 when the rename must succeed
    Tree after;
};

// The folder of each row: the test's own folder (no driver), or the top of a mounted image.
class NoReplaceRename : public testing::TestWithParam<std::optional<Driver>> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            image_.emplace(*GetParam(), root_.path() / "mnt");
            if (!image_->mounted()) {
                GTEST_SKIP() << driver_name(*GetParam()) << ": " << image_->why_not();
            }
            top_ = root_.path() / "mnt";
        } else {
            top_ = root_.path();
        }
    }
    void TearDown() override { image_.reset(); }

    TempFolder root_;
    std::optional<MountedImage> image_;
    std::filesystem::path top_;
};

TEST_P(NoReplaceRename, RenamesToAFreeNameAndNeverReplacesOrLeavesAClaim) {
    if (GetParam() && is_fuse(*GetParam())) {
        // The reason for the row: this driver refuses the no-replace rename.
        ASSERT_EQ(noreplace_rename_error(top_), EINVAL);
    }
    const RenameCase cases[] = {
        {"a free name", {{"a.tmp", "proven"}}, "a.tmp", "B.TXT", 0, {{"B.TXT", "proven"}}},
        {"a taken name",
         {{"a.tmp", "proven"}, {"B.TXT", "theirs"}},
         "a.tmp",
         "B.TXT",
         EEXIST,
         {{"a.tmp", "proven"}, {"B.TXT", "theirs"}}},
        // As another run's claim would look: empty, but not this rename's own.
        {"a name taken by an empty file",
         {{"a.tmp", "proven"}, {"B.TXT", ""}},
         "a.tmp",
         "B.TXT",
         EEXIST,
         {{"a.tmp", "proven"}, {"B.TXT", ""}}},
        {"a taken folder name",
         {{"a.tmp", "proven"}, {"B.TXT/", ""}},
         "a.tmp",
         "B.TXT",
         EEXIST,
         {{"a.tmp", "proven"}, {"B.TXT/", ""}}},
        // The rename itself fails after the claim: the claim goes again.
        {"a source that is gone", {{"other", "x"}}, "a.tmp", "B.TXT", ENOENT, {{"other", "x"}}},
        {"into another folder",
         {{"x/a.tmp", "proven"}, {"y/", ""}},
         "x/a.tmp",
         "y/B.TXT",
         0,
         {{"x/", ""}, {"y/", ""}, {"y/B.TXT", "proven"}}},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto folder = top_ / ("case" + std::to_string(++n));
        std::filesystem::create_directories(folder);
        make(folder, row.before);
        EXPECT_EQ(rename_below(folder, row.from, row.to), row.error);
        EXPECT_EQ(tree_of(folder), row.after);
    }
}

// The kernel itself refuses a taken name or a missing source before any driver sees the rename;
// what reaches the claim and then fails is a rename that the claim cannot take, such as a folder's.
TEST_P(NoReplaceRename, WhenTheRenameOverTheClaimFailsTheClaimGoesAgain) {
    make(top_, {{"D/", ""}, {"D/inside", "kept"}});
    const bool claims = noreplace_rename_error(top_) == EINVAL;
    EXPECT_EQ(rename_below(top_, "D", "B"), claims ? ENOTDIR : 0);
    const Tree kept = {{"D/", ""}, {"D/inside", "kept"}};
    const Tree renamed = {{"B/", ""}, {"B/inside", "kept"}};
    EXPECT_EQ(tree_of(top_), claims ? kept : renamed);
}

TEST_P(NoReplaceRename, ALinkUnderTheNameIsNotReplacedNorFollowed) {
    std::error_code refused;
    std::filesystem::create_symlink("nowhere", top_ / "B.TXT", refused);
    if (refused) {
        GTEST_SKIP() << "this file system holds no symbolic links: " << refused.message();
    }
    make(top_, {{"a.tmp", "proven"}});
    EXPECT_EQ(rename_below(top_, "a.tmp", "B.TXT"), EEXIST);
    EXPECT_EQ(tree_of(top_), (Tree{{"B.TXT", "->nowhere"}, {"a.tmp", "proven"}}));
}

INSTANTIATE_TEST_SUITE_P(Media, NoReplaceRename,
                         testing::Values(std::nullopt, Driver::exfat_fuse, Driver::ntfs_3g,
                                         Driver::fusefat, Driver::kernel_exfat,
                                         Driver::kernel_vfat),
                         [](const testing::TestParamInfo<std::optional<Driver>>& row) {
                             return row.param ? driver_test_name(*row.param)
                                              : std::string("own_folder");
                         });

}  // namespace
