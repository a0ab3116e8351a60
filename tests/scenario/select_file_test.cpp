// The Select File command: every way a press can end, and what it leaves on disk.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "expect_box.h"
#include "json_text.h"
#include "other_user.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Shared by the plain tests and, through derived classes, by the parameterised ones and those that
// run as another user. Each test gets a fresh drive and home, so files of one cannot affect the
// next.
class SelectFile : public ProgramTest {
  protected:
    SelectFile() = default;
    explicit SelectFile(ForOtherUser where) : ProgramTest(where) {}
    // Builds the confirmation box's text word for word. The size is that of the chosen file, so an
    // encrypted one includes its header, and the caller passes name and location as the program
    // shows them, with a to z upper-cased.
    static std::string report(const std::string& name, const std::string& location, long size,
                              bool encrypted_file, const std::string& output) {
        return "File Name: " + name + "\nFile Location: " + location +
               "\nFile Size: " + std::to_string(size) + " bytes\n" +
               (encrypted_file ? "\nFile Status: ENCRYPTED by KEZMOR\n\n"
                               : "\nFile Status: NOT encrypted by KEZMOR\n\n") +
               "Output file will be " + output +
               (encrypted_file ? "\n\nDo you want to decrypt the file?\n"
                               : "\n\nDo you want to encrypt the file?\n");
    }
    // The fixture sets XDG_DATA_HOME to the data folder below home, and the trash of a Linux
    // desktop keeps its files in Trash/files under that.
    std::string trash(const std::string& name) const {
        return home.read("data/Trash/files/" + name);
    }
};

TEST_F(SelectFile, EncryptsAndDecryptsAFileThroughTheWholeProgram) {
    const std::string plain = sample(2500);
    drive.write("Docs/Report.doc", plain);
    // The second press chooses the first one's output. No password is typed again, so this also
    // needs the entries to keep their text after an encryption. The path says DOCS where the disk
    // says Docs, so the program has to find folders without regard to letter case.
    const auto run =
        this->run(started() +
                  "click 1000\nchoose C:\\Docs\\Report.doc\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const std::string dialog =
        R"({"event":"open-file-shown","owner":"main","title":"Select File","flags":4096,"max_file":500,"def_ext":"TXT","filter":"All_Files *.*")";
    const std::string encrypting =
        report("REPORT.DOC", "C:\\DOCS\\REPORT.DOC", 2500, false, "C:\\DOCS\\REPORT.DO!");
    // The 2500 bytes have grown by the 20-byte header. The output's extension is lower-case
    // because it comes from the header, while the stem comes from the chosen name.
    const std::string decrypting =
        report("REPORT.DO!", "C:\\DOCS\\REPORT.DO!", 2520, true, "C:\\DOCS\\REPORT.doc");
    // The order matters as much as the lines: a box is logged when shown and again when answered,
    // with 6 for yes and 1 for ok, and the wait cursor goes on after the yes and off only once
    // "Done." has been answered.
    const std::vector<std::string> expected = {
        dialog + "}",
        R"({"event":"open-file","owner":"main","title":"Select File","flags":4096,"max_file":500,"def_ext":"TXT","filter":"All_Files *.*","result":"C:\\Docs\\Report.doc"})",
        box_shown_line("Action", 0x44, encrypting),
        box_line("Action", 0x44, encrypting, 6),
        R"({"event":"wait-cursor","on":true})",
        box_shown_line("kezmor", 0, "Done."),
        box_line("kezmor", 0, "Done.", 1),
        R"({"event":"wait-cursor","on":false})",
        dialog + "}",
        R"({"event":"open-file","owner":"main","title":"Select File","flags":4096,"max_file":500,"def_ext":"TXT","filter":"All_Files *.*","result":"C:\\DOCS\\REPORT.DO!"})",
        box_shown_line("Action", 0x44, decrypting),
        box_line("Action", 0x44, decrypting, 6),
        R"({"event":"wait-cursor","on":true})",
        box_shown_line("kezmor", 0, "Done."),
        box_line("kezmor", 0, "Done.", 1),
        R"({"event":"wait-cursor","on":false})",
        R"({"event":"dialog-end","id":102,"result":2})",
        R"({"event":"exit","status":0,"how":"return"})",
    };
    // Only the end of the transcript is compared, as many lines as are expected; the disclaimer
    // and the typing before them are left out.
    const std::vector<std::string> tail(run.transcript.end() - static_cast<long>(expected.size()),
                                        run.transcript.end());
    EXPECT_EQ(tail, expected) << run.all();
    // One file remains of three: the original went after the encryption and the encrypted file
    // after the decryption.
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.doc"));
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes; other tests
    // here do the same with large contents.
    EXPECT_TRUE(drive.read("Docs/REPORT.doc") == plain);
    // The encrypted input of the decryption went to the trash, whole.
    EXPECT_TRUE(trash("REPORT.DO!") == encrypted(plain, "secret1", "doc"));
}

// On a drive without a Recycle Bin (a removable drive, a share) the shell would delete the file
// for good: the only copy that a wrong password or another key file would leave. The program
// refuses the deletion, and the file stays.
// A file long enough that each pass over it is worked in several parts, on threads of their own,
// comes back byte for byte: the parts meet without a gap or an overlap, and no part's bytes are
// another's.
TEST_F(SelectFile, ALongFileIsEncryptedAndDecryptedInPartsByteForByte) {
    const std::string plain = sample((24 << 20) + 4097);
    drive.write("Docs/Long.dat", plain);
    const auto run =
        this->run(started() +
                  "click 1000\nchoose C:\\Docs\\Long.dat\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\Docs\\LONG.DA!\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre("LONG.dat"));
    EXPECT_TRUE(drive.read("Docs/LONG.dat") == plain);
    EXPECT_TRUE(trash("LONG.DA!") == encrypted(plain, "secret1", "dat"));
}

// On Windows a file that another program has open for writing (an editor, sharing reading only)
// cannot be held: after "(ref 20)" the user is told why, and what lets the run go through.
TEST_F(SelectFile, AFileAnotherProgramHoldsIsToldAsInUse) {
    if (!windows_program()) {
        GTEST_SKIP() << "a file shared for reading only is Windows'";
    }
    const std::string plain = sample(1200);
    drive.write("Docs/DATA.TXT", plain);
    ProgramOptions held;
    held.env["KEZMOR_CHANGE_AT"] = "create_file:input:1";
    held.env["KEZMOR_CHANGE"] = "hold";
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\DATA.TXT\nanswer ok\nanswer ok\nclose\n", held);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"),
                ElementsAre(testing::_,
                            box_line("Error", 0x30,
                                     "Input file could not be opened for reading. (ref 20)", 1),
                            box_line("Error", 0x30,
                                     "C:\\DOCS\\DATA.TXT is in use by another program, which "
                                     "keeps Kezmor from opening it.\n\nClose that program (or the "
                                     "file in it), then choose the file again: the run can then go "
                                     "through. Nothing has been written.",
                                     1)))
        << run.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre("DATA.TXT"));
    EXPECT_TRUE(drive.read("Docs/DATA.TXT") == plain);
}

// On a drive without a Recycle Bin (a removable drive, a share) the shell would delete the file
// for good: the only copy that a wrong password or another key file would leave. The program
// refuses the deletion, and the file stays.
TEST_F(SelectFile, ADriveWithoutARecycleBinKeepsTheEncryptedFile) {
    // Elsewhere windows_program returns null and the test is skipped, as KEZMOR_RECYCLE_BIN
    // imitates a behaviour of the Windows shell.
    if (!windows_program()) {
        GTEST_SKIP() << "the shell's deletion for good is Windows'";
    }
    const std::string plain = sample(1200);
    const std::string file = encrypted(plain, "secret1", "doc");
    drive.write("Docs/REPORT.DO!", file);
    ProgramOptions without_bin;
    without_bin.env["KEZMOR_RECYCLE_BIN"] = "deletes";
    // One answer more than a normal decryption needs: the last ok closes the notice about the
    // Recycle Bin.
    const auto run = this->run(
        started() +
            "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer yes\nanswer ok\nanswer ok\nclose\n",
        without_bin);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last("box"),
              box_line("kezmor", 0,
                       "The encrypted file C:\\DOCS\\REPORT.DO! could not be moved to the Recycle "
                       "Bin (its drive has no Recycle Bin), so it stays where it is.",
                       1))
        << run.all();
    // Both files stay: the decryption itself succeeded, and only the removal of its input was
    // refused.
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!", "REPORT.doc"));
    EXPECT_TRUE(drive.read("Docs/REPORT.DO!") == file);
    EXPECT_TRUE(drive.read("Docs/REPORT.doc") == plain);
}

// Four files with the same content are encrypted in one run. If the key's position carried over
// from one file to the next, the first output would match encrypted() and the later ones would
// not.
TEST_F(SelectFile, EncryptedBytesFollowTheFormatAndEveryFileStartsTheKeyAgain) {
    const std::string plain = sample(3001);
    drive.write("A/ONE.TXT", plain);
    drive.write("A/TWO.CC", plain);
    drive.write("A/README", plain);
    drive.write("A/INDEX.HTML", plain);
    const auto run =
        this->run(started("Pa ss\\xC3\\xA9word") +
                  "click 1000\nchoose C:\\A\\ONE.TXT\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\A\\TWO.CC\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\A\\README\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\A\\INDEX.HTML\nanswer yes\nanswer ok\nclick 1001\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // The script types the accented letter as two UTF-8 bytes, but the key is made from its single
    // Windows-1252 byte, E9; encrypting with the UTF-8 bytes would give other contents.
    const std::string password = "Pa ss\xE9word";
    // The four naming cases: the third letter of an extension gives way to "!" (TXT to TX!), a
    // shorter one gets it appended (CC to CC!), a missing one becomes "__!", and a longer one is
    // kept whole with "!" behind it.
    EXPECT_THAT(names_in("A"), ElementsAre("INDEX.HTML!", "ONE.TX!", "README.__!", "TWO.CC!"));
    EXPECT_EQ(drive.read("A/ONE.TX!"), encrypted(plain, password, "txt"));
    EXPECT_EQ(drive.read("A/TWO.CC!"), encrypted(plain, password, "cc"));
    // Three spaces are stored both for no extension and for one longer than three bytes. The
    // header cannot tell these apart, so the decryption below has to take the original name from
    // the file's own.
    EXPECT_EQ(drive.read("A/README.__!"), encrypted(plain, password, "   "));
    EXPECT_EQ(drive.read("A/INDEX.HTML!"), encrypted(plain, password, "   "));

    const auto back =
        this->run(started("Pa ss\\xC3\\xA9word") +
                  "click 1000\nchoose C:\\A\\TWO.CC!\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\A\\README.__!\nanswer yes\nanswer ok\n"
                  "click 1000\nchoose C:\\A\\INDEX.HTML!\nanswer yes\nanswer ok\nclick 1001\n");
    EXPECT_EQ(back.status, 0) << back.all();
    // ONE.TX! was not chosen and stays encrypted. TWO.cc has the lower-case extension of its
    // header, while README and INDEX.HTML are recovered from the encrypted names and keep their
    // capitals.
    EXPECT_THAT(names_in("A"), ElementsAre("INDEX.HTML", "ONE.TX!", "README", "TWO.cc"));
    EXPECT_EQ(drive.read("A/TWO.cc"), plain);
    EXPECT_EQ(drive.read("A/README"), plain);
    EXPECT_EQ(drive.read("A/INDEX.HTML"), plain);
}

TEST_F(SelectFile, AFileOfAnyNameCanBeEncrypted) {
    // Letters outside the Windows code page of Western Europe, in the folder's name and the
    // file's: they are upper-cased as the program upper-cases, only from a to z.
    const std::string plain = sample(1500);
    drive.write("\u0141\u00f3d\u017a/\u5317\u4eac \u00e9t\u00e9.txt", plain);
    const auto run = this->run(started() +
                               "click 1000\nchoose C:\\\u0141\u00f3d\u017a\\\u5317\u4eac "
                               "\u00e9t\u00e9.txt\nanswer yes\nanswer ok\nclick 1001\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.all(), HasSubstr("Done.")) << run.all();
    // In the stem only the plain t becomes a capital; the accented letters and the Chinese ones
    // stay as they were. The folder keeps its spelling, as it is found and not created anew.
    EXPECT_THAT(names_in("\u0141\u00f3d\u017a"), ElementsAre("\u5317\u4eac \u00e9T\u00e9.TX!"));
    EXPECT_EQ(drive.read("\u0141\u00f3d\u017a/\u5317\u4eac \u00e9T\u00e9.TX!"),
              encrypted(plain, "secret1", "txt"));
}

// How an extension is counted and stored, in each of the program's namings:
// stored_header_test.cpp.

TEST_F(SelectFile, AWrongPasswordEndsTheProgramAndChangesNothing) {
    drive.write("Docs/REPORT.DO!", encrypted("the plain text", "secret1", "doc"));
    const auto run = this->run(started("Secret1") +
                               "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer yes\nanswer ok\n");
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "You entered an invalid password.", 1));
    // Here "how" is "exit" with status 1, where a normal close gives "return" with status 0: the
    // program stops from within the command instead of going back to its window.
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!"));
    // The mistake is noticed only after the yes, so the test makes sure that neither an output nor
    // a changed input is left.
    EXPECT_EQ(drive.read("Docs/REPORT.DO!"), encrypted("the plain text", "secret1", "doc"));
}

// One press of Select File that stops before any work on the file. The script must answer each box
// that the row lists, or the close line that follows would arrive while a box is open.
struct EarlyEnd {
    const char* name;
    const char* file;  // created below C:\ (host path), empty content when size is 0
    std::size_t size;
    const char* script;              // after the passwords
    std::vector<std::string> boxes;  // captions of the boxes after the disclaimer
};

void PrintTo(const EarlyEnd& c, std::ostream* out) {
    *out << c.name;
}

class RunsThatEndEarly : public SelectFile, public testing::WithParamInterface<EarlyEnd> {};

// Checks the boxes by caption and the disk by names and contents, so a row proves both why the
// press ended and that it left nothing behind.
TEST_P(RunsThatEndEarly, LeaveEveryFileAsItWas) {
    const auto& c = GetParam();
    drive.write(c.file, sample(c.size));
    // Listed before the run and compared after it, so a forgotten temporary file shows up as well
    // as a missing input.
    const auto before = names_in("Docs");
    const auto run = this->run(started() + "click 1000\n" + c.script + "close\n");
    EXPECT_EQ(run.status, 0) << run.all();
    std::vector<std::string> captions;
    const auto boxes = run.events("box");
    // Starts at 1 because the first box is the disclaimer that started() accepts.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        // A box without a caption becomes "?", which matches no row and shows in the failure
        // instead of reading an empty optional.
        captions.push_back(json_text(boxes[i], "caption").value_or("?"));
    }
    EXPECT_EQ(captions, c.boxes) << run.all();
    // The wait cursor goes on when the work starts, so its absence shows that the command stopped
    // before that.
    EXPECT_TRUE(run.events("wait-cursor").empty());
    EXPECT_EQ(names_in("Docs"), before);
    EXPECT_EQ(drive.read(c.file), sample(c.size));
}

// A reserved name does not end the checks: the empty TARV.EXE gets two boxes, in that order. In
// "vanished" the file on disk is A.TXT and the chosen one does not exist. DATA.AB! is plain data
// whose extension already ends in "!": replacing its third character gives the same name, so the
// output would overwrite the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunsThatEndEarly,
    testing::Values(
        EarlyEnd{"cancelled", "Docs/A.TXT", 50, "choose-cancel\n", {}},
        EarlyEnd{"reserved name",
                 "Docs/kezmor.dta",
                 50,
                 "choose C:\\Docs\\kezmor.dta\nanswer ok\n",
                 {"Not Allowed"}},
        EarlyEnd{"reserved and empty",
                 "Docs/TARV.EXE",
                 0,
                 "choose C:\\DOCS\\TARV.EXE\nanswer ok\nanswer ok\n",
                 {"Not Allowed", "0-byte file selected"}},
        EarlyEnd{"empty",
                 "Docs/EMPTY.TXT",
                 0,
                 "choose C:\\DOCS\\EMPTY.TXT\nanswer ok\n",
                 {"0-byte file selected"}},
        EarlyEnd{
            "answered no", "Docs/A.TXT", 50, "choose C:\\DOCS\\A.TXT\nanswer no\n", {"Action"}},
        EarlyEnd{"vanished", "Docs/A.TXT", 50, "choose C:\\DOCS\\GONE.TXT\nanswer ok\n", {"Error"}},
        EarlyEnd{"output is the input",
                 "Docs/DATA.AB!",
                 50,
                 "choose C:\\DOCS\\DATA.AB!\nanswer ok\n",
                 {"Error"}}),
    [](const testing::TestParamInfo<EarlyEnd>& row) { return test_name(row.param.name); });

// Every reserved name, whatever its letter case and however many dots and spaces follow it: the
// file system opens the file that the name without them names, so that file is refused.
struct ReservedName {
    const char* file;    // on disk, below C:\Docs
    const char* chosen;  // what the open-file dialog returns
    const char* text;    // the refusal, whole
};

void PrintTo(const ReservedName& c, std::ostream* out) {
    *out << c.chosen;
}

// The line breaks are part of the expected text, including the one at the start that text_of_12
// does not have; the box is compared as a whole.
const char* const text_of_11 =
    "\nAlthough the KEZMOR program is capable\nof encrypting executable files, you\nare not "
    "permitted to encrypt the\nKEZMOR.EXE program itself.\n";
const char* const text_of_12 =
    "The KEZMOR.DTA file is a special file\nthat contains information necessary\nfor the "
    "successful operation of KEZMOR.EXE\nTherefore, you are not permitted to\nencrypt the "
    "KEZMOR.DTA file.\n";
const char* const text_of_19 =
    "\nYou are not permitted to encrypt TARV.EXE, TARV.PRO, or TARV.DTA or TARVWSE.EXE\nTARV.EXE "
    "was the DOS program leading to this product.\n";

class ReservedNames : public SelectFile, public testing::WithParamInterface<ReservedName> {};

// The file on disk has the plain name while the dialog returns another spelling of it. One refusal
// and no wait cursor must follow, whichever way the name was written.
TEST_P(ReservedNames, AreRefusedInAnySpellingThatReachesThem) {
    const auto& c = GetParam();
    drive.write(std::string("Docs/") + c.file, sample(40));
    // The chosen path goes to the end of its line, trailing spaces included; trimming the script
    // here would take away what several rows test.
    const auto run =
        this->run(started() + "click 1000\nchoose " + c.chosen + "\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(boxes[1], box_line("Not Allowed", 0x30, c.text, 1)) << run.all();
    EXPECT_TRUE(run.events("wait-cursor").empty());
    EXPECT_THAT(names_in("Docs"), ElementsAre(c.file));
    EXPECT_EQ(drive.read(std::string("Docs/") + c.file), sample(40));
}

// In one row "tARV.dTA .. " loses the space, the two dots and the space at its end, and then
// matches TARV.DTA without regard to case. The tests are named after the file on disk, as the
// chosen spellings are mostly punctuation and case; each file may therefore appear in one row
// only.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReservedNames,
    testing::Values(ReservedName{"KEZMOR.EXE", "C:\\Docs\\Kezmor.Exe. ", text_of_11},
                    ReservedName{"KEZMOR.DTA", "C:\\DOCS\\kezmor.dta. ", text_of_12},
                    ReservedName{"TARVWSE.EXE", "C:\\docs\\TarvWse.exe..", text_of_19},
                    ReservedName{"TARV.EXE", "C:\\Docs\\tarv.exe  .", text_of_19},
                    ReservedName{"TARV.DTA", "C:\\Docs\\tARV.dTA .. ", text_of_19},
                    ReservedName{"TARV.PRO", "C:\\Docs\\Tarv.Pro.", text_of_19}),
    [](const testing::TestParamInfo<ReservedName>& row) { return test_name(row.param.file); });

// An encrypted file of its header alone holds an empty file: it decrypts to one.
TEST_F(SelectFile, AnEncryptedFileOfItsHeaderAloneDecryptsToAnEmptyFile) {
    const std::string header = encrypted("", "secret1", "txt");
    // Fixes the header's size, on which the 20 in the report below and the larger sizes in other
    // tests (2520, 820) rest.
    ASSERT_EQ(header.size(), 20u);
    drive.write("Docs/EMPTY.TX!", header);
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\EMPTY.TX!\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // Index 1 is the question after the disclaimer. Using at() makes a missing box an exception
    // and not a read past the end.
    EXPECT_EQ(json_text(run.events("box").at(1), "text"),
              report("EMPTY.TX!", "C:\\DOCS\\EMPTY.TX!", 20, true, "C:\\DOCS\\EMPTY.txt"));
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "Done.", 1)) << run.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre("EMPTY.txt"));
    EXPECT_EQ(drive.read("Docs/EMPTY.txt"), "");
    EXPECT_EQ(trash("EMPTY.TX!"), header);
}

// A file encrypted from a long extension, renamed without its "!": its header holds three spaces
// and its name does not end in "!", so the decryption is named by the stem and those spaces, which
// the file system drops with the dot.
TEST_F(SelectFile, ALongExtensionsEncryptionRenamedWithoutItsMarkDecryptsToItsStem) {
    const std::string plain = sample(800);
    // Written straight under the renamed name, with the three spaces that encrypting a .HTML file
    // stores. The program must recognise it by its contents, since nothing in the name marks it as
    // encrypted.
    drive.write("Web/INDEX.HTML", encrypted(plain, "secret1", "   "));
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\Web\\index.html\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // The size is 800 bytes and the 20 of the header. The report shows the output with its dot and
    // three spaces, although the file on disk is then called INDEX.
    EXPECT_EQ(json_text(run.events("box").at(1), "text"),
              report("INDEX.HTML", "C:\\WEB\\INDEX.HTML", 820, true, "C:\\WEB\\INDEX.   "));
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "Done.", 1)) << run.all();
    EXPECT_THAT(names_in("Web"), ElementsAre("INDEX"));
    EXPECT_EQ(drive.read("Web/INDEX"), plain);
}

// Four presses in one run, each refused for another reason; the entries keep the password
// throughout, or the later presses would end in a password box.
TEST_F(SelectFile, TheReportsForRefusedFilesSayWhy) {
    drive.write("Docs/kezmor.dta", "x");
    drive.write("Docs/A.TXT", "plain");
    // Lower-case on disk, while the program would write A.TX!. It has to be found without regard
    // to case, or a second file would appear beside it on Linux.
    drive.write("Docs/a.tx!", "someone else's file");
    drive.write("Docs/DATA.AB!", "plain");
    const auto run = this->run(started() +
                               "click 1000\nchoose C:\\Docs\\kezmor.dta\nanswer ok\n"
                               "click 1000\nchoose C:\\DOCS\\GONE.TXT\nanswer ok\n"
                               "click 1000\nchoose C:\\DOCS\\A.TXT\nanswer ok\n"
                               "click 1000\nchoose C:\\DOCS\\DATA.AB!\nanswer ok\nclose\n");
    const auto boxes = run.events("box");
    // The disclaimer and one box for each press, in the order of the script.
    ASSERT_EQ(boxes.size(), 5u) << run.all();
    EXPECT_EQ(json_text(boxes[1], "text"),
              "The KEZMOR.DTA file is a special file\nthat contains information necessary\nfor the "
              "successful operation "
              "of KEZMOR.EXE\nTherefore, you are not permitted to\nencrypt the KEZMOR.DTA file.\n");
    EXPECT_EQ(boxes[2],
              box_line("Error", 0x30, "Input file could not be opened for reading. (ref 20)", 1));
    EXPECT_THAT(*json_text(boxes[3], "text"),
                HasSubstr("The output file C:\\DOCS\\A.TX! already exists."));
    EXPECT_THAT(*json_text(boxes[4], "text"),
                HasSubstr("C:\\DOCS\\DATA.AB!, which is the chosen file itself"));
    EXPECT_EQ(drive.read("Docs/a.tx!"), "someone else's file");
}

// Files that an ordinary user may read but not change; the program runs as that user.
class AsOrdinaryUser : public SelectFile {
  protected:
    // Passes the marker through SelectFile to the fixture, and each run below takes as_user() so
    // that the program itself runs as the other user.
    AsOrdinaryUser() : SelectFile(ForOtherUser{}) {}
    // A skip in SetUp also keeps the test's body from running, so the tests need not repeat these
    // conditions.
    void SetUp() override {
        if (windows_program()) {
            GTEST_SKIP() << "another user and POSIX modes are Linux's";
        }
        if (const std::string why_not = other_user_unavailable(); !why_not.empty()) {
            GTEST_SKIP() << why_not;
        }
        if (geteuid() != 0) {
            return;  // already an ordinary user
        }
        // As root, the test opens its own folders to the other user: the drive can be read and
        // entered but not written at its top, and home can be written because the program creates
        // its data folder there. Folders in which a test expects output are opened by that test.
        chmod(drive.path().c_str(), 0755);
        chmod((drive.path() / "KEZMOR").c_str(), 0755);
        chmod(home.path().c_str(), 0777);
    }
    ProgramOptions as_user() const { return {{}, -1, other_user}; }
};

// The encryption needs to read the input, the shredding to write it. With mode 0444 the first
// succeeds and the second cannot start, so the user ends up with both files.
TEST_F(AsOrdinaryUser, AReadOnlyInputIsEncryptedButNotShredded) {
    const std::string plain = sample(5000);
    drive.write("Docs/LOCKED.TXT", plain);
    // Open to all, so that the program can create its output beside the input, whose own mode is
    // what the test is about.
    chmod(host("Docs").c_str(), 0777);
    chmod(host("Docs\\LOCKED.TXT").c_str(), 0444);
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\LOCKED.TXT\nanswer yes\nanswer ok\nanswer ok\n",
        as_user());
    // The failed shred ends the program with status 1 while the box is answered, so the script has
    // no close line.
    EXPECT_EQ(run.status, 1) << run.all();
    // Other boxes, such as the disclaimer and the question, may be present too; their order is not
    // checked here.
    EXPECT_THAT(
        run.events("box"),
        testing::IsSupersetOf(
            {box_line("kezmor", 0, "Done.", 1),
             box_line("kezmor", 0, "Input file could not be opened for shred operation.", 1)}));
    EXPECT_TRUE(drive.read("Docs/LOCKED.TXT") == plain);
    EXPECT_TRUE(drive.read("Docs/LOCKED.TX!") == encrypted(plain, "secret1", "txt"));
    // The process ends on the box: nothing of the run is left beside the two.
    EXPECT_THAT(names_in("Docs"), ElementsAre("LOCKED.TX!", "LOCKED.TXT"));
    struct stat info {};
    ASSERT_EQ(stat(host("Docs\\LOCKED.TX!").c_str(), &info), 0);
    // The user cannot give the output the input's group (root's): the user's own group gets
    // nothing, since it could not read the input.
    EXPECT_EQ(info.st_mode & 0777, 0404u) << "no wider than the input";
}

TEST_F(AsOrdinaryUser, AnOutputGivenAccessThatItsOwnerCannotReadIsStillReadBack) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file that others may read and its owner may not";
    }
    // The input's owner may not read it, others may: the output takes that access and then belongs
    // to the user, who still reads it back through the open that was made before.
    const std::string plain = sample(3000);
    drive.write("Docs/DATA.TX!", encrypted(plain, "secret1", "txt"));
    chmod(host("Docs").c_str(), 0777);
    // Owner nothing, group and others read. The program is neither the owner nor root, so it reads
    // the file as one of the others; the test itself, as root, is not bound by these bits.
    chmod(host("Docs\\DATA.TX!").c_str(), 0044);
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\DATA.TX!\nanswer yes\nanswer ok\nclose\n",
        as_user());
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "Done.", 1)) << run.all();
    struct stat info {};
    ASSERT_EQ(stat(host("Docs\\DATA.txt").c_str(), &info), 0);
    // The input's 0044 without the group's 0040 gives 0004. The new file's owner is the user that
    // ran the program, who now has no read bit, so opening the output a second time by name would
    // fail.
    EXPECT_EQ(info.st_mode & 0777, 0004u) << "no wider than the input";
    EXPECT_TRUE(drive.read("Docs/DATA.txt") == plain);
}

// Shredding overwrites first and removes afterwards. The mode lets the user do the first and the
// sticky folder forbids the second, so the test sees the state between the two steps.
TEST_F(AsOrdinaryUser, AnInputThatCannotBeRemovedIsLeftHoldingZeros) {
    if (geteuid() != 0) {
        GTEST_SKIP()
            << "needs root to make a file that an ordinary user can rewrite but not remove";
    }
    const std::string plain = sample(4000);
    drive.write("Shared/NOTE.TXT", plain);
    chmod(host("Shared").c_str(), 01777);  // sticky: nobody may not remove root's file
    chmod(host("Shared\\NOTE.TXT").c_str(), 0666);
    const auto run = this->run(
        started() +
            "click 1000\nchoose C:\\SHARED\\NOTE.TXT\nanswer yes\nanswer ok\nanswer ok\nclose\n",
        as_user());
    // Unlike a shred that cannot start, this failure does not end the program: it returns to its
    // window, and the script has to close it.
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "Input file could not be deleted.", 1));
    // As many zero bytes as the plain text had: the file keeps its length, and nothing of the old
    // contents is left in it.
    EXPECT_TRUE(drive.read("Shared/NOTE.TXT") == std::string(plain.size(), '\0'));
    // The encrypted copy must be complete, as it is the only one that still holds the text.
    EXPECT_TRUE(drive.read("Shared/NOTE.TX!") == encrypted(plain, "secret1", "txt"));
}

}  // namespace
