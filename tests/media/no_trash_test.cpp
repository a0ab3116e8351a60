// A decryption on a file system that has no trash the user may use: the user is told, and the
// encrypted file stays where it was, beside its decrypted copy.

#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "expect_box.h"
#include "json_text.h"
#include "mounted_image.h"
#include "program_fixture.h"

namespace {

using testing::ElementsAre;

// Checks a decryption where the encrypted file cannot be moved to the trash, on two kinds of file
// system. arrange() mounts the row's file system in the test drive's Media folder, or gives a
// reason for which the test is skipped. The test then runs the program on an encrypted file there
// and expects a normal end, an extra message and both files in place. TearDown uses tmpfs_ and
// image_ to undo whichever mount was made.
enum class NoTrash { system_internal_mount, trash_of_another_user };

class NoUsableTrash : public ProgramTest, public testing::WithParamInterface<NoTrash> {
  protected:
    // Runs before the fixture is destroyed, so the mount is gone by then. MNT_DETACH takes the
    // tmpfs out of the tree even if something still uses it.
    void TearDown() override {
        image_.reset();
        if (tmpfs_) {
            umount2(host("Media").c_str(), MNT_DETACH);
        }
    }
    // Mounts the row's file system at C:\MEDIA; the reason when this machine cannot.
    std::optional<std::string> arrange() {
        const auto folder = drive.path() / "Media";
        std::filesystem::create_directories(folder);
        if (GetParam() == NoTrash::system_internal_mount) {
            // Mounting needs root, so other users skip this row. tmpfs_ is set only when the mount
            // succeeded, which keeps TearDown from unmounting anything else.
            tmpfs_ = geteuid() == 0 && mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m") == 0;
            return tmpfs_ ? std::nullopt : std::optional<std::string>("cannot mount a tmpfs here");
        }
        image_ = std::make_unique<MountedImage>(Driver::kernel_ext4, folder, 16);
        if (!image_->mounted()) {
            return image_->why_not();
        }
        // Open to everyone, but another user's: not a trash of ours.
        const auto trash = folder / (".Trash-" + std::to_string(getuid()));
        // Has to differ from the current user: 1000 gets 1001, and everyone else, root included,
        // gets 1000.
        const auto other = static_cast<uid_t>(getuid() == 1000 ? 1001 : 1000);
        std::filesystem::create_directory(trash);
        // Giving a folder away takes privileges, so without them the row is skipped. Mode 0777
        // leaves the owner, not the access rights, as the ground for refusing this trash.
        if (chown(trash.c_str(), other, other) != 0 || chmod(trash.c_str(), 0777) != 0) {
            return "cannot give a folder to another user";
        }
        return std::nullopt;
    }

    bool tmpfs_ = false;
    std::unique_ptr<MountedImage> image_;
};

TEST_P(NoUsableTrash, TheUserIsToldAndTheEncryptedFileStays) {
    if (const auto why = arrange()) {
        GTEST_SKIP() << *why;
    }
    const std::string plain = sample(5000);
    const std::string encrypted_bytes = encrypted(plain, "secret1", "doc");
    drive.write("Media/REPORT.DO!", encrypted_bytes);
    // The explicit this is needed because the new variable run already hides the member function
    // in its own initialiser. The second "answer ok" is for the message about the trash.
    const auto run = this->run(started() +
                               "click 1000\nchoose C:\\MEDIA\\REPORT.DO!\nanswer yes\nanswer ok\n"
                               "answer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    // One box belongs to the started() part of the script and three to the answers above. "Done."
    // comes before the trash message, as the decryption itself succeeded.
    ASSERT_EQ(boxes.size(), 4u) << run.all();
    EXPECT_EQ(json_text(boxes[1], "caption"), "Action");
    EXPECT_EQ(boxes[2], box_line("kezmor", 0, "Done.", 1));
    EXPECT_EQ(boxes[3], box_line("kezmor", 0,
                                 "The encrypted file C:\\MEDIA\\REPORT.DO! could not be moved to "
                                 "the trash (Operation not supported), so it stays where it is.",
                                 1));
    EXPECT_TRUE(drive.read("Media/REPORT.doc") == plain);
    EXPECT_TRUE(drive.read("Media/REPORT.DO!") == encrypted_bytes);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "data/Trash")) << "not the home trash";
}

INSTANTIATE_TEST_SUITE_P(Media, NoUsableTrash,
                         testing::Values(NoTrash::system_internal_mount,
                                         NoTrash::trash_of_another_user),
                         [](const testing::TestParamInfo<NoTrash>& row) {
                             return row.param == NoTrash::system_internal_mount
                                        ? std::string("system_internal_mount")
                                        : std::string("trash_of_another_user");
                         });

}  // namespace
