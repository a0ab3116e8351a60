// The chosen file changed by another program during a run of the Windows program under Wine, at a
// chosen Windows file call (kezmor-failing.exe's KEZMOR_CHANGE_AT): the held file refuses every
// change (it shares reading only, a read-only file too), and the Recycle Bin's step, which must let
// the shell move the file, lets no writer in and lets the shell take no other file.
//
// The Linux table's other changes cannot be made here: a file rewritten at its size is opened for
// writing as an appended one is; a hard link, a symbolic link or a pipe put in its place needs its
// name deleted first; and Windows moves no folder while a file in it is open.

#include <gmock/gmock.h>

#include <filesystem>

#include "expect_box.h"
#include "json_text.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

// What the run leaves.
enum class Outcome {
    completed,       // encrypted: the output alone
    wipe_refused,    // encrypted: the output, and the input as it was (it may not be written)
    recycled,        // decrypted: the output, and the input in the Recycle Bin as it was
    other_kept,      // decrypted: the output, the input renamed, another file under its name
    other_recycled,  // decrypted: the output, the input renamed, another file in the bin
    other_recycled_input_moved_up,  // the same, the input in the folder above its own, and the
                                    // bin on drive C:
};

struct ChangeRow {
    const char* what;
    bool decrypt;
    const char* at;       // the call before which the change is tried, as KEZMOR_CHANGE_AT
    const char* change;   // as KEZMOR_CHANGE
    const char* failing;  // as KEZMOR_FAIL_CALL, or ""
    const char* came;     // what the change came to: "refused: ERROR" or "made"
    const char* told;     // a piece of the last box
    Outcome outcome;
};

void PrintTo(const ChangeRow& row, std::ostream* out) {
    *out << row.what;
}

class WindowsChangedFile : public ProgramTest, public testing::WithParamInterface<ChangeRow> {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's held file: KEZMOR_WINDOWS_PROGRAM names it";
        }
    }
};

TEST_P(WindowsChangedFile, NothingButTheFileThatWasReadIsWipedOrMoved) {
    const ChangeRow& row = GetParam();
    const std::string plain = sample(70000);
    const std::string encrypted_bytes = encrypted(plain, "secret1", "bin");
    const std::string input = row.decrypt ? "DATA.BI!" : "DATA.BIN";
    const std::string output = row.decrypt ? "DATA.bin" : "DATA.BI!";
    drive.write("Docs/" + input, row.decrypt ? encrypted_bytes : plain);
    drive.write("Docs/OTHER.BIN", "another file that nobody chose");
    ProgramOptions options;
    options.env["KEZMOR_CHANGE_AT"] = row.at;
    options.env["KEZMOR_CHANGE"] = row.change;
    if (*row.failing) {
        options.env["KEZMOR_FAIL_CALL"] = row.failing;
    }
    // The shell names the item that it put in the Recycle Bin, which Windows keeps on the file's
    // own volume: the stand-in does so only for a bin on drive C: (the test's is on drive Z:).
    const bool bin_on_c = row.outcome == Outcome::other_recycled_input_moved_up;
    if (bin_on_c) {
        std::filesystem::create_directories(drive.path() / "Bin");
        options.env["KEZMOR_RECYCLE_BIN"] = "C:\\BIN";
    }
    const bool ends = row.outcome == Outcome::wipe_refused;
    const bool told_after_done =
        row.outcome != Outcome::completed && row.outcome != Outcome::recycled;
    const auto run = this->run(started() + "click 1000\nchoose C:\\DOCS\\" + input +
                                   "\nanswer yes\nanswer ok\n" +
                                   (told_after_done ? "answer ok\n" : "") + (ends ? "" : "close\n"),
                               options);
    EXPECT_EQ(run.status, ends ? 1 : 0) << run.all();
    EXPECT_THAT(run.stderr_text,
                testing::HasSubstr("kezmor-failing: " + std::string(row.change) + " " + row.came))
        << run.all();
    EXPECT_THAT(json_text(run.events("box").back(), "text").value_or(""),
                testing::HasSubstr(row.told))
        << run.all();
    EXPECT_TRUE(drive.read("Docs/" + output) == (row.decrypt ? plain : encrypted_bytes));
    EXPECT_EQ(drive.read("Docs/OTHER.BIN"), "another file that nobody chose");
    switch (row.outcome) {
        case Outcome::completed:
            EXPECT_THAT(names_in("Docs"), testing::UnorderedElementsAre(output, "OTHER.BIN"));
            break;
        case Outcome::wipe_refused:
            EXPECT_THAT(names_in("Docs"),
                        testing::UnorderedElementsAre(input, output, "OTHER.BIN"));
            EXPECT_TRUE(drive.read("Docs/" + input) == plain);
            break;
        case Outcome::recycled:
            EXPECT_THAT(names_in("Docs"), testing::UnorderedElementsAre(output, "OTHER.BIN"));
            EXPECT_TRUE(home.read("data/Trash/files/" + input) == encrypted_bytes);
            break;
        case Outcome::other_recycled:
            EXPECT_THAT(names_in("Docs"),
                        testing::UnorderedElementsAre(output, input + ".old", "OTHER.BIN"));
            EXPECT_TRUE(drive.read("Docs/" + input + ".old") == encrypted_bytes);
            EXPECT_EQ(home.read("data/Trash/files/" + input), "the editor's new version");
            break;
        case Outcome::other_recycled_input_moved_up:
            EXPECT_THAT(names_in("Docs"), testing::UnorderedElementsAre(output, "OTHER.BIN"));
            EXPECT_TRUE(drive.read(input) == encrypted_bytes);
            EXPECT_EQ(drive.read("Bin/" + input), "the editor's new version");
            break;
        case Outcome::other_kept:
            EXPECT_THAT(names_in("Docs"),
                        testing::UnorderedElementsAre(output, input, input + ".old", "OTHER.BIN"));
            EXPECT_TRUE(drive.read("Docs/" + input + ".old") == encrypted_bytes);
            EXPECT_EQ(drive.read("Docs/" + input), "the editor's new version");
            EXPECT_FALSE(std::filesystem::exists(home.path() / "data/Trash/files" / input));
            break;
    }
}

// The errors of the refusals, by number.
#define SHARING_VIOLATION "32"
#define ACCESS_DENIED "5"

// Before the wipe, the name is looked at again: the fifth look at the input's identity. A
// read-only input is held for reading alone: its first open, for writing too, is refused.
constexpr const char* before_wipe = "get_information:input:5";
constexpr const char* read_only = "create_file:input:1:" ACCESS_DENIED;
constexpr const char* shred_refused = "Input file could not be opened for shred operation.";

const ChangeRow rows[] = {
    {"appended to", false, before_wipe, "append", "", "refused: " SHARING_VIOLATION, "Done.",
     Outcome::completed},
    {"saved over by an editor", false, before_wipe, "save_over", "", "refused: " ACCESS_DENIED,
     "Done.", Outcome::completed},
    {"deleted", false, before_wipe, "delete", "", "refused: " SHARING_VIOLATION, "Done.",
     Outcome::completed},
    {"renamed", false, before_wipe, "rename", "", "refused: " SHARING_VIOLATION, "Done.",
     Outcome::completed},
    {"read-only, appended to", false, before_wipe, "append", read_only,
     "refused: " SHARING_VIOLATION, shred_refused, Outcome::wipe_refused},
    {"read-only, saved over by an editor", false, before_wipe, "save_over", read_only,
     "refused: " ACCESS_DENIED, shred_refused, Outcome::wipe_refused},
    {"read-only, deleted", false, before_wipe, "delete", read_only, "refused: " SHARING_VIOLATION,
     shred_refused, Outcome::wipe_refused},
    {"read-only, renamed", false, before_wipe, "rename", read_only, "refused: " SHARING_VIOLATION,
     shred_refused, Outcome::wipe_refused},
    // The Recycle Bin's step lets the shell delete or rename the file, and nobody write to it.
    {"appended to before the Recycle Bin", true, "recycle:input:1", "append", "",
     "refused: " SHARING_VIOLATION, "Done.", Outcome::recycled},
    {"saved over before the Recycle Bin", true, "recycle:input:1", "save_over", "",
     "refused: " ACCESS_DENIED, "Done.", Outcome::recycled},
    // Renamed, and a new file saved under its name, in the moment before the shell moves it: the
    // shell's deletion is refused, as it would take another file.
    {"replaced before the Recycle Bin", true, "recycle:input:1", "replace", "", "made",
     "The encrypted file C:\\DOCS\\DATA.BI! could not be moved to the Recycle Bin (another file "
     "has been given its name), so it stays where it is.",
     Outcome::other_kept},
    // The same after the shell's look, as it moves the file: the other file went to the bin, and
    // the user is told so; the held file is where the other program put it.
    {"replaced as the shell moves it", true, "shell_moves:input:1", "replace", "", "made",
     "Another file was given the name C:\\DOCS\\DATA.BI! just before Kezmor moved the encrypted "
     "file to the Recycle Bin, and it went to the Recycle Bin in its place: it can be restored "
     "from there.",
     Outcome::other_recycled},
    // The same, the held file moved into another folder: it went neither to the bin nor is it
    // beside its name, and the file that the bin took is told of all the same.
    {"moved away and replaced as the shell moves it", true, "shell_moves:input:1",
     "move_up_and_replace", "", "made",
     "Another file was given the name C:\\DOCS\\DATA.BI! just before Kezmor moved the encrypted "
     "file to the Recycle Bin, and it went to the Recycle Bin in its place: it can be restored "
     "from there.",
     Outcome::other_recycled_input_moved_up},
};

INSTANTIATE_TEST_SUITE_P(Changes, WindowsChangedFile, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<ChangeRow>& row) {
                             return test_name(row.param.what);
                         });

}  // namespace
