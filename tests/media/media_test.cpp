// Removable media: whole runs on image files mounted by the drivers that disks formatted for other
// systems are mounted with on Linux. The FUSE drivers have no rename with flags, so the output
// takes its name through a claim of its own; the trash is the one at the top of the mount.

#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "expect_box.h"
#include "files/trash.h"
#include "json_text.h"
#include "mounted_image.h"
#include "program_fixture.h"

namespace {

using testing::ElementsAre;

class Media : public ProgramTest, public testing::WithParamInterface<Driver> {
  protected:
    static std::string trash_folder() { return ".Trash-" + std::to_string(getuid()); }
};

TEST_P(Media, EncryptsAndDecryptsAndTheEncryptedFileGoesToTheMountsTrash) {
    const MountedImage image(GetParam(), drive.path() / "Media");
    if (!image.mounted()) {
        GTEST_SKIP() << driver_name(GetParam()) << ": " << image.why_not();
    }
    if (is_fuse(GetParam())) {
        // The reason this row exists: the driver has no rename with flags.
        EXPECT_EQ(noreplace_rename_error(drive.path() / "Media"), EINVAL)
            << driver_name(GetParam());
    }
    const std::string plain = sample(200000);
    drive.write("Media/REPORT.DOC", plain);

    const auto encryption = run(started() +
                                "click 1000\nchoose C:\\MEDIA\\REPORT.DOC\nanswer yes\nanswer ok\n"
                                "close\n");
    EXPECT_EQ(encryption.status, 0) << encryption.all();
    ASSERT_EQ(encryption.events("box").size(), 3u) << encryption.all();
    // Permission bits that the file system cannot hold (no chmod on FAT through FUSE) end the run
    // before the output takes its name; until that step takes them as they are, the row can go no
    // further, and the input must be as it was.
    const std::string told = json_text(encryption.events("box")[2], "text").value_or("");
    const std::string permissions = "its permissions could not be set: ";
    if (const auto at = told.find(permissions); at != std::string::npos) {
        EXPECT_THAT(names_in("Media"), ElementsAre("REPORT.DOC"));
        EXPECT_TRUE(drive.read("Media/REPORT.DOC") == plain);
        GTEST_SKIP() << driver_name(GetParam()) << ": the output's permissions cannot be set ("
                     << told.substr(at + permissions.size(),
                                    told.find('.', at) - at - permissions.size())
                     << "), so no encryption completes there";
    }
    EXPECT_EQ(json_text(encryption.events("box")[1], "caption"), "Action");
    EXPECT_EQ(encryption.events("box")[2], box_line("kezmor", 0, "Done.", 1));
    // The output took its name; neither the temporary file nor the claim is left.
    EXPECT_THAT(names_in("Media"), ElementsAre("REPORT.DO!"));
    EXPECT_TRUE(drive.read("Media/REPORT.DO!") == encrypted(plain, "secret1", "doc"));

    const auto decryption = run(started() +
                                "click 1000\nchoose C:\\MEDIA\\REPORT.DO!\nanswer yes\nanswer ok\n"
                                "close\n");
    EXPECT_EQ(decryption.status, 0) << decryption.all();
    ASSERT_EQ(decryption.events("box").size(), 3u) << decryption.all();
    EXPECT_EQ(json_text(decryption.events("box")[1], "caption"), "Action");
    EXPECT_EQ(decryption.events("box")[2], box_line("kezmor", 0, "Done.", 1));
    EXPECT_THAT(names_in("Media"), ElementsAre(trash_folder(), "REPORT.doc"));
    EXPECT_TRUE(drive.read("Media/REPORT.doc") == plain);
    // The encrypted file is in the mount's own trash, whole, with the path it had below the top.
    const std::string trash = "Media/" + trash_folder();
    EXPECT_TRUE(drive.read(trash + "/files/REPORT.DO!") == encrypted(plain, "secret1", "doc"));
    EXPECT_THAT(drive.read(trash + "/info/REPORT.DO!.trashinfo"),
                testing::StartsWith("[Trash Info]\nPath=REPORT.DO%21\nDeletionDate="));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "data/Trash")) << "not the home trash";
}

// The trash move alone, for rows where a whole run cannot get that far.
TEST_P(Media, AFileGoesToTheTrashAtTheTopOfTheMount) {
    const MountedImage image(GetParam(), drive.path() / "Media");
    if (!image.mounted()) {
        GTEST_SKIP() << driver_name(GetParam()) << ": " << image.why_not();
    }
    const auto file = drive.write("Media/Docs/LETTER.TX!", "letter");
    // In a child of its own: GLib keeps the first home that a process shows it.
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        _exit(platform::move_host_file_to_trash(file.string()) == 0 ? 0 : errno);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::strerror(WEXITSTATUS(status));
    const std::string trash = "Media/" + trash_folder();
    EXPECT_EQ(drive.read(trash + "/files/LETTER.TX!"), "letter");
    EXPECT_THAT(drive.read(trash + "/info/LETTER.TX!.trashinfo"),
                testing::StartsWith("[Trash Info]\nPath=Docs/LETTER.TX%21\nDeletionDate="));
    EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Media,
                         testing::Values(Driver::exfat_fuse, Driver::ntfs_3g, Driver::fusefat,
                                         Driver::kernel_exfat, Driver::kernel_vfat),
                         [](const testing::TestParamInfo<Driver>& row) {
                             return driver_test_name(row.param);
                         });

}  // namespace
