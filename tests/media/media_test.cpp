// Removable media: whole runs on image files mounted by the drivers that disks formatted for other
// systems are mounted with on Linux. The FUSE drivers have no rename with flags, so the output
// takes its name through a claim of its own; the trash is the one at the top of the mount.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "expect_box.h"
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
    if (json_text(encryption.events("box")[2], "text")
            .value_or("")
            .find("its permissions could not be set: Function not implemented") !=
        std::string::npos) {
        EXPECT_THAT(names_in("Media"), ElementsAre("REPORT.DOC"));
        EXPECT_TRUE(drive.read("Media/REPORT.DOC") == plain);
        GTEST_SKIP() << driver_name(GetParam())
                     << " has no chmod (ENOSYS), and the output's permissions cannot be set";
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

INSTANTIATE_TEST_SUITE_P(Drivers, Media,
                         testing::Values(Driver::exfat_fuse, Driver::ntfs_3g, Driver::fusefat,
                                         Driver::kernel_exfat, Driver::kernel_vfat),
                         [](const testing::TestParamInfo<Driver>& row) {
                             return driver_test_name(row.param);
                         });

}  // namespace
