// The held-file table of the Windows program under Wine: what is not an ordinary file, what has
// other names, and what is the key file under another name are refused before anything is
// written, and a name longer than the folder's file system holds is refused first.
//
// The Linux table's other rows cannot be made here: Wine shows a Linux symbolic link as the file
// it leads to (Windows' own links are reparse points, which the program refuses), pipes, sockets
// and devices reached through a path are Linux's, and Wine keeps no access-control lists for the
// output to take.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

#include "json_text.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

struct HeldRow {
    const char* what;
    const char* chosen;
    const char* told;  // a piece of a box
};

void PrintTo(const HeldRow& row, std::ostream* out) {
    *out << row.what;
}

class WindowsHeld : public ProgramTest {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's held file: KEZMOR_WINDOWS_PROGRAM names it";
        }
        drive.write("Docs/DATA.TXT", sample(5000));
        std::filesystem::create_directories(host("Docs\\Folder"));
        std::filesystem::create_directories(host("Backup"));
        std::filesystem::create_hard_link(host("Docs\\DATA.TXT"), host("Backup\\DATA.TXT"));
        std::filesystem::create_hard_link(host("KEZMOR\\KEZMOR.DTA"), host("Docs\\KEY.BIN"));
        drive.write("Docs/" + std::string(255, 'N'), "plain content");
    }
};

class WindowsHeldFile : public WindowsHeld, public testing::WithParamInterface<HeldRow> {};

TEST_P(WindowsHeldFile, IsRefusedBeforeAnythingIsWritten) {
    const HeldRow& row = GetParam();
    const auto before = snapshot();
    const auto run =
        this->run(started() + "click 1000\nchoose " + row.chosen + "\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    bool told = false;
    for (const auto& box : run.events("box")) {
        told = told || json_text(box, "text").value_or("").find(row.told) != std::string::npos;
    }
    EXPECT_TRUE(told) << run.all();
    EXPECT_TRUE(snapshot() == before);
}

const std::string long_name = "C:\\DOCS\\" + std::string(255, 'N');

const HeldRow rows[] = {
    {"a folder", "C:\\DOCS\\FOLDER",
     "C:\\DOCS\\FOLDER is a folder, not an ordinary file.\n\nKezmor works on ordinary files only. "
     "Nothing has been written."},
    // Windows' device names name no file in any folder.
    {"a device's name", "C:\\DOCS\\NUL", "Input file could not be opened for reading. (ref 20)"},
    {"a device's name with an extension", "C:\\DOCS\\CON.TXT",
     "Input file could not be opened for reading. (ref 20)"},
    {"a file with another name", "C:\\DOCS\\DATA.TXT",
     "C:\\DOCS\\DATA.TXT has 1 other name(s) (hard links)"},
    {"the key file with a trailing space", "C:\\KEZMOR\\KEZMOR.DTA ",
     "The KEZMOR.DTA file is a special file\n"},
    {"the key file with a trailing dot", "C:\\KEZMOR\\KEZMOR.DTA.",
     "The KEZMOR.DTA file is a special file\n"},
    {"the key file in small letters", "C:\\kezmor\\kezmor.dta. .",
     "The KEZMOR.DTA file is a special file\n"},
    {"the key file under another name", "C:\\DOCS\\KEY.BIN",
     "The KEZMOR.DTA file is a special file\n"},
    {"an output name too long", long_name.c_str(),
     "is longer than the folder's file system can hold"},
};

INSTANTIATE_TEST_SUITE_P(Rows, WindowsHeldFile, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<HeldRow>& row) {
                             return test_name(row.param.what);
                         });

// At the bound and one past it: an output name of 255 UTF-16 units is made, one of 256 refused.
// The names are ASCII: Wine keeps them on a Linux file system, which holds 255 bytes, so there
// the units and the bytes are as many.
class WindowsLongestName : public ProgramTest {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's held file: KEZMOR_WINDOWS_PROGRAM names it";
        }
    }
};

TEST_F(WindowsLongestName, AnOutputNameOfTheLongestTheVolumeHoldsIsMade) {
    const struct {
        std::string chosen;
        bool made;
    } bounds[] = {
        {std::string(251, 'N') + ".TXT", true},  // NNN...N.TX!, 255 units
        {std::string(252, 'N') + ".TX", false},  // NNN...N.TX!, 256 units
    };
    for (const auto& row : bounds) {
        SCOPED_TRACE(row.made ? "255 units" : "256 units");
        std::filesystem::remove_all(drive.path() / "Docs");
        drive.write("Docs/" + row.chosen, "plain content");
        const auto run =
            this->run(started() + "click 1000\nchoose C:\\DOCS\\" + row.chosen +
                      (row.made ? "\nanswer yes\nanswer ok\nclose\n" : "\nanswer ok\nclose\n"));
        EXPECT_EQ(run.status, 0) << run.all();
        const std::string output = std::string(row.made ? 251 : 252, 'N') + ".TX!";
        EXPECT_EQ(exists("Docs\\" + output), row.made) << run.all();
        EXPECT_EQ(exists("Docs\\" + row.chosen), !row.made);
        if (!row.made) {
            EXPECT_THAT(run.events("box").back(),
                        testing::HasSubstr("is longer than the folder's file system can hold"));
        }
    }
}

// A file with other names may still be decrypted: its name goes to the Recycle Bin, and the
// other name keeps the encrypted file.
using WindowsHeldFileDecryption = WindowsHeld;

TEST_F(WindowsHeldFileDecryption, OfAFileWithOtherNamesGoesThrough) {
    const std::string file = encrypted("plain notes", "secret1", "txt");
    drive.write("Docs/NOTES.TX!", file);
    std::filesystem::create_hard_link(host("Docs\\NOTES.TX!"), host("Backup\\NOTES.TX!"));
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\NOTES.TX!\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(drive.read("Docs/NOTES.txt"), "plain notes");
    EXPECT_FALSE(exists("Docs\\NOTES.TX!"));
    EXPECT_EQ(home.read("data/Trash/files/NOTES.TX!"), file);
    EXPECT_EQ(drive.read("Backup/NOTES.TX!"), file);
}

}  // namespace
