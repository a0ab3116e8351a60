/*
 * Checks how a chosen file is analysed and how a file is wiped, on real files in a temporary drive
 * C:. The analysis tests work through globals: choose sets input_file, analyse_input leaves its
 * findings in eflag, output_file, old_ext and file_size, and check_output_name then judges that
 * output, so what is read after a choose belongs to the latest one. The wiping tests go in a fixed
 * order: hold the file, run shred_file, then remove_name. FailingCalls steps in between to log the
 * system calls or to break, shorten or precede a chosen one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis.h"
#include "drive_c.h"
#include "failing_calls.h"
#include "files/resolve.h"
#include "format.h"
#include "other_user.h"
#include "shred.h"

namespace {

class Analysis : public DriveCTest {
  protected:
    // GoogleTest runs this override alone, so the base's set-up has to be called from here, and
    // before anything that needs the drive.
    void SetUp() override {
        DriveCTest::SetUp();
        set_magic();
    }
    // Chooses a path as the command does: upper-cased, then analysed.
    std::int64_t choose(const std::string& path) {
        // uppercase_path changes its argument in place, so it works on the global and the caller's
        // path stays as it was.
        input_file = path;
        uppercase_path(input_file);
        // Each choice starts with a new HeldFile, so that nothing held for the former choice is
        // carried into the next analysis.
        held = platform::HeldFile();
        return analyse_input(held);
    }
    // An encrypted file's bytes with the given header extension (three bytes and a terminator).
    static std::string encrypted(const char* ext, const std::string& body = "body bytes") {
        // The explicit lengths keep zero bytes inside the text: ext must point to at least three
        // readable bytes, as "c\0\0" does. The header takes 6 + 3 + 11 = 20 bytes, so with the
        // default body of 10 the file has 30.
        return std::string("~TARV\x1A", 6) + std::string(ext, 3) + std::string(11, '\0') + body;
    }
    // Filled by choose and handed on to check_output_name, which needs the file of that same
    // choice.
    platform::HeldFile held;

    void put(const std::string& windows_relative, const std::string& bytes) {
        // The folders are made through host() and the file is written relative to the drive,
        // because TempFolder::write takes a path below its own folder.
        std::filesystem::create_directories(
            std::filesystem::path(host(windows_relative)).parent_path());
        drive.write(std::filesystem::relative(host(windows_relative), drive.path()).string(),
                    bytes);
    }
};

// One row is followed both ways: the chosen file gives the encrypted name and the header, and a
// copy with that header gives the decrypted name.
struct NamingCase {
    const char* chosen;     // the file as it is on disk and chosen (below C:\)
    const char* encrypted;  // the name of its encrypted copy
    const char* header;     // bytes 6 to 8 of the copy
    const char* decrypted;  // the name the copy decrypts to
    const char* created;    // the file that name creates (trailing dots and spaces dropped)
};

TEST_F(Analysis, NamesEveryOutputFromChosenToEncryptedAndBack) {
    // With three bytes of extension the last gives way to "!": photo.JPG becomes PHOTO.JP! and
    // stores "jpg", which brings back PHOTO.jpg. With two, the "!" is added (MAIN.CC!). With one
    // or none the name ends in ".__!", and the header tells them apart: "c" or three spaces. A
    // longer extension keeps all its bytes before the "!" and stores three spaces, so that
    // INDEX.HTML! only has to lose its "!".
    const NamingCase cases[] = {
        {"Docs\\Report.doc", "C:\\DOCS\\REPORT.DO!", "doc", "C:\\DOCS\\REPORT.doc",
         "Docs/REPORT.doc"},
        {"Docs\\photo.JPG", "C:\\DOCS\\PHOTO.JP!", "jpg", "C:\\DOCS\\PHOTO.jpg", "Docs/PHOTO.jpg"},
        {"Docs\\a.b.txt", "C:\\DOCS\\A.B.TX!", "txt", "C:\\DOCS\\A.B.txt", "Docs/A.B.txt"},
        {"Src\\main.cc", "C:\\SRC\\MAIN.CC!", "cc\0", "C:\\SRC\\MAIN.cc", "Src/MAIN.cc"},
        {"Src\\prog.c", "C:\\SRC\\PROG.__!", "c\0\0", "C:\\SRC\\PROG.c", "Src/PROG.c"},
        {"Docs\\README", "C:\\DOCS\\README.__!", "   ", "C:\\DOCS\\README.   ", "Docs/README"},
        {"Web\\index.html", "C:\\WEB\\INDEX.HTML!", "   ", "C:\\WEB\\INDEX.HTML", "Web/INDEX.HTML"},
        {"My.dir\\README", "C:\\MY.DIR\\README.__!", "   ", "C:\\MY.DIR\\README.   ",
         "My.dir/README"},
        {"My.dir\\notes.txt", "C:\\MY.DIR\\NOTES.TX!", "txt", "C:\\MY.DIR\\NOTES.txt",
         "My.dir/NOTES.txt"},
        // Names are their bytes. Three bytes whose last lies inside a UTF-8 letter are kept
        // whole, as a long extension is; bytes that are no UTF-8 are three characters.
        {"Docs\\x.ab\xA9", "C:\\DOCS\\X.AB!", "ab\xA9", "C:\\DOCS\\X.ab\xA9", "Docs/X.ab\xA9"},
        {"Docs\\note.x\xC3\xA9", "C:\\DOCS\\NOTE.X\xC3\xA9!", "   ", "C:\\DOCS\\NOTE.X\xC3\xA9",
         "Docs/NOTE.X\xC3\xA9"},
        {"Docs\\price.\xE2\x82\xAC", "C:\\DOCS\\PRICE.\xE2\x82\xAC!", "   ",
         "C:\\DOCS\\PRICE.\xE2\x82\xAC", "Docs/PRICE.\xE2\x82\xAC"},
        {"Docs\\smile.\xF0\x9F\x98\x80", "C:\\DOCS\\SMILE.\xF0\x9F\x98\x80!", "   ",
         "C:\\DOCS\\SMILE.\xF0\x9F\x98\x80", "Docs/SMILE.\xF0\x9F\x98\x80"},
        {"Docs\\e.\xC3\xA9s", "C:\\DOCS\\E.\xC3\xA9!", "\xC3\xA9s", "C:\\DOCS\\E.\xC3\xA9s",
         "Docs/E.\xC3\xA9s"},
        {"Docs\\lone.\xA9\xA9\xA9", "C:\\DOCS\\LONE.\xA9\xA9!", "\xA9\xA9\xA9",
         "C:\\DOCS\\LONE.\xA9\xA9\xA9", "Docs/LONE.\xA9\xA9\xA9"},
        {"Docs\\lead.a\xFF\xA9", "C:\\DOCS\\LEAD.A\xFF!", "a\xFF\xA9", "C:\\DOCS\\LEAD.a\xFF\xA9",
         "Docs/LEAD.a\xFF\xA9"},
        {"Docs\\five.a\xF8\xA9", "C:\\DOCS\\FIVE.A\xF8!", "a\xF8\xA9", "C:\\DOCS\\FIVE.a\xF8\xA9",
         "Docs/FIVE.a\xF8\xA9"},
        {"Docs\\extra.\xC3\xA9\xA9", "C:\\DOCS\\EXTRA.\xC3\xA9!", "\xC3\xA9\xA9",
         "C:\\DOCS\\EXTRA.\xC3\xA9\xA9", "Docs/EXTRA.\xC3\xA9\xA9"},
        {"Docs\\cut.\xF0\x9F\x98", "C:\\DOCS\\CUT.\xF0\x9F!", "\xF0\x9F\x98",
         "C:\\DOCS\\CUT.\xF0\x9F\x98", "Docs/CUT.\xF0\x9F\x98"},
        {"Docs\\over.a\xC1\xA9", "C:\\DOCS\\OVER.A\xC1!", "a\xC1\xA9", "C:\\DOCS\\OVER.a\xC1\xA9",
         "Docs/OVER.a\xC1\xA9"},
        // Overlong forms are no letters, in three bytes as in two.
        {"Docs\\ovr.\xE0\x83\xA9", "C:\\DOCS\\OVR.\xE0\x83!", "\xE0\x83\xA9",
         "C:\\DOCS\\OVR.\xE0\x83\xA9", "Docs/OVR.\xE0\x83\xA9"},
        {"Docs\\half.\xED\xA0\x80", "C:\\DOCS\\HALF.\xED\xA0!", "\xED\xA0\x80",
         "C:\\DOCS\\HALF.\xED\xA0\x80", "Docs/HALF.\xED\xA0\x80"},
        {"Docs\\lead.ab\xC3", "C:\\DOCS\\LEAD.AB!", "ab\xC3", "C:\\DOCS\\LEAD.ab\xC3",
         "Docs/LEAD.ab\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        put(c.chosen, "plain content");
        // The result is the file's size, and "plain content" has 13 bytes.
        ASSERT_EQ(choose(std::string("c:\\") + c.chosen), 13);
        EXPECT_EQ(eflag, 0);
        EXPECT_EQ(output_file, c.encrypted);
        // Compared as three whole bytes: read as C strings, "c\0\0" would match on its first
        // letter whatever followed the first zero.
        EXPECT_EQ(std::string(old_ext, 3), std::string(c.header, 3));
        EXPECT_EQ(check_output_name(held), OutputCheck::free);

        // The copy on disk, chosen in turn.
        const std::string chosen = c.chosen;
        const std::string encrypted_name =
            std::string(c.encrypted).substr(std::string(c.encrypted).rfind('\\') + 1);
        const std::string copy = chosen.substr(0, chosen.rfind('\\') + 1) + encrypted_name;
        put(copy, encrypted(c.header));
        // The original has to go first, since names are matched without regard to letter case:
        // Report.doc would occupy the decrypted name REPORT.doc.
        std::filesystem::remove(host(c.chosen));
        ASSERT_EQ(choose(c.encrypted), 30);
        EXPECT_EQ(eflag, 1);
        EXPECT_EQ(output_file, c.decrypted);
        EXPECT_EQ(check_output_name(held), OutputCheck::free);
        // Creating the file at the resolved host path shows what the name really becomes:
        // "README." with three spaces after it ends up as plain README.
        const winpath::Resolution output = winpath::resolve(output_file.c_str());
        ASSERT_EQ(output.lookup, winpath::Lookup::missing);
        std::FILE* created = std::fopen(output.host.c_str(), "wb");
        ASSERT_NE(created, nullptr);
        std::fclose(created);
        EXPECT_TRUE(std::filesystem::exists(drive.path() / c.created));
        // Rows share folders such as Docs, so each one removes its folder and the next starts
        // without leftovers that could occupy its names.
        std::filesystem::remove_all(drive.path() / std::filesystem::path(c.created).parent_path());
    }
}

// The decrypted name comes from the path and the header even when the file was renamed: X.ZZ and
// Y.ABCD lose their own extensions, whatever their length, and take the stored "txt".
TEST_F(Analysis, AnEncryptedFileIsNamedByItsOwnPathAndHeader) {
    put("X.ZZ", encrypted("txt"));
    choose("C:\\X.ZZ");
    EXPECT_EQ(output_file, "C:\\X.txt");
    put("Y.ABCD", encrypted("txt"));
    choose("C:\\Y.ABCD");
    EXPECT_EQ(output_file, "C:\\Y.txt");
    // After a decryption, a plain file is reported plain again.
    put("Z.TXT", "just text, long enough");
    choose("C:\\Z.TXT");
    EXPECT_EQ(eflag, 0);
    EXPECT_EQ(output_file, "C:\\Z.TX!");
}

// Ten bytes that start correctly still count as plain, and the eleventh makes the file encrypted.
// The sixth byte may differ (the row with Z), but the first five must match in letter case and
// stand at the very start. The lengths are given because the rows contain a zero byte.
TEST_F(Analysis, MagicNeedsMoreThanTenBytesAndTheExactFiveCharacters) {
    const struct {
        std::string bytes;
        int eflag;
    } cases[] = {
        {std::string("~TARV\x1A"
                     "txt\0",
                     10),
         0},
        {std::string("~TARV\x1A"
                     "txt\0x",
                     11),
         1},
        {std::string("~TARVZtxt\0xyz", 13), 1},
        {std::string("~tarv\x1A"
                     "txt\0xyz",
                     13),
         0},
        {std::string("~TARW\x1A"
                     "txt\0xyz",
                     13),
         0},
        {std::string("X~TARV\x1A"
                     "txt\0xyz",
                     14),
         0},
    };
    for (const auto& c : cases) {
        put("FILE.BIN", c.bytes);
        // The size comes back for plain and encrypted files alike, so only eflag tells the two
        // apart.
        EXPECT_EQ(choose("C:\\FILE.BIN"), static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(eflag, c.eflag) << c.bytes;
    }
}

// Only the whole file name counts: KEZMOR.DTA gives 12 in any of these folders or in none, while
// KEZMOR.DTA.BAK and MY.KEZMOR.DTA give 0.
TEST_F(Analysis, ReservedNamesInAnyFolderAndLetterCase) {
    const struct {
        const char* path;
        int number;
    } cases[] = {
        {"C:\\KEZMOR\\KEZMOR.DTA", 12}, {"C:\\ANY\\kezmor.dta", 12},
        {"Z:\\TMP\\Kezmor.Exe", 11},    {"C:\\TARVWSE.EXE", 19},
        {"C:\\A\\tarv.exe", 19},        {"C:\\TARV.DTA", 19},
        {"C:\\TARV.PRO", 19},           {"C:\\KEZMOR.DTA.BAK", 0},
        {"C:\\MY.KEZMOR.DTA", 0},       {"KEZMOR.DTA", 12},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        uppercase_path(path);
        std::string name;
        // split_path cuts its first argument down to the folder, so it gets a copy. The path is
        // upper-cased beforehand, as choose does, because the rows mix letter cases.
        std::string copy = path;
        split_path(copy, name);
        EXPECT_EQ(reserved_number(name), c.number) << c.path;
    }
    std::string text;
    reserved_message(12, text);
    EXPECT_EQ(text,
              "The KEZMOR.DTA file is a special file\nthat contains information necessary\nfor the "
              "successful "
              "operation of KEZMOR.EXE\nTherefore, you are not permitted to\nencrypt the "
              "KEZMOR.DTA file.\n");
    // The same string is used again, so the StartsWith check also shows that a message replaces
    // the former text and is not appended to it.
    reserved_message(11, text);
    EXPECT_THAT(text, testing::StartsWith("\nAlthough the KEZMOR program is capable\n"));
    reserved_message(19, text);
    EXPECT_THAT(text, testing::EndsWith("TARV.EXE was the DOS program leading to this product.\n"));
}

// Both arguments are results: the path keeps the folder without its last backslash, and the name
// takes the rest. Without a backslash everything moves to the name and the path ends up empty,
// even though name still held the former result.
TEST_F(Analysis, SplitPathKeepsTheFolderAndTheName) {
    std::string path = "C:\\DOCS\\REPORT.DOC";
    std::string name;
    split_path(path, name);
    EXPECT_EQ(path, "C:\\DOCS");
    EXPECT_EQ(name, "REPORT.DOC");
    path = "NOSLASH";
    split_path(path, name);
    EXPECT_EQ(name, "NOSLASH");
    EXPECT_EQ(path, "");
}

TEST_F(Analysis, OutputsThatWouldMeetAnExistingFileAreRecognised) {
    // Each of these outputs leads back to the input in another way. DATA.AB! already has "!" as
    // its third byte. "NOTES." gets three spaces that are dropped again with the dot. An encrypted
    // README has no extension to replace. X.TXT becomes X.txt, which differs in letter case only.
    const struct {
        const char* file;     // on disk
        std::string content;  // plain or encrypted
        const char* chosen;
        OutputCheck expected;
    } cases[] = {
        {"DOCS/DATA.AB!", "plain data here", "C:\\DOCS\\DATA.AB!", OutputCheck::the_input},
        {"DOCS/NOTES", "plain data here", "C:\\DOCS\\NOTES.", OutputCheck::the_input},
        {"DOCS/README", encrypted("txt"), "C:\\DOCS\\README", OutputCheck::the_input},
        {"X.TXT", encrypted("txt"), "C:\\X.TXT", OutputCheck::the_input},
    };
    for (const auto& c : cases) {
        put(c.file, c.content);
        choose(c.chosen);
        EXPECT_EQ(check_output_name(held), c.expected) << c.chosen << " -> " << output_file;
    }
    // Another file under the output's name, in another letter case; a folder; a dangling link.
    put("DOCS/REPORT.DOC", "plain data here");
    put("DOCS/report.do!", "something else");
    choose("C:\\DOCS\\REPORT.DOC");
    EXPECT_EQ(check_output_name(held), OutputCheck::taken);
    put("WEB/INDEX.HTM", "plain data here");
    // A folder occupies the output's name just as a file does, again in another letter case.
    std::filesystem::create_directories(host("WEB\\index.ht!"));
    choose("C:\\WEB\\INDEX.HTM");
    EXPECT_EQ(check_output_name(held), OutputCheck::taken);
    put("LINK/A.TXT", "plain data here");
    // The link's target does not exist, so a check that followed the link would take the name for
    // a free one.
    std::filesystem::create_symlink("/nonexistent/target", host("LINK\\A.TX!"));
    choose("C:\\LINK\\A.TXT");
    EXPECT_EQ(check_output_name(held), OutputCheck::taken);
}

TEST_F(Analysis, AFileThatCannotBeReachedIsAFailedOpen) {
    put("DOCS/REAL.TXT", "twelve bytes");
    // This first choice succeeds and leaves 12 in file_size, the value that every failed choice
    // below has to leave alone.
    ASSERT_EQ(choose("C:\\DOCS\\REAL.TXT"), 12);
    // Two files that differ in letter case only: C:\TWIN\A.TXT could mean either, so the open
    // fails instead of picking one.
    put("TWIN/a.txt", "one");
    put("TWIN/A.TXT", "two");
    // The failures are a missing file, a missing folder, a drive without a root, an ambiguous name
    // and a file used as a folder. A folder chosen as the file has a result of its own,
    // not_a_file.
    const struct {
        const char* path;
        std::int64_t expected;
    } cases[] = {
        {"C:\\DOCS\\GONE.TXT", cannot_open},    {"C:\\NOWHERE\\REAL.TXT", cannot_open},
        {"D:\\DOCS\\REAL.TXT", cannot_open},    {"C:\\TWIN\\A.TXT", cannot_open},
        {"C:\\DOCS\\REAL.TXT\\X", cannot_open}, {"C:\\DOCS", not_a_file},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose(c.path), c.expected) << c.path;
        EXPECT_EQ(file_size, 12) << "the former count stays";
        EXPECT_EQ(eflag, 0);
    }
}

// The wipe takes a held file and not a path, and removing the name is a separate step after it, so
// the tests can change what the name leads to in between.
class Shredding : public DriveCTest {};

TEST_F(Shredding, OverwritesInPlaceWithAsManyZerosAndFlushesThem) {
    // Three whole blocks of 1 MiB and 17 bytes more, so that the wipe has to go through several
    // writes and a short last one.
    const std::string content(3 * 1024 * 1024 + 17, 'k');
    drive.write("SECRET.TXT", content);
    struct stat before {};
    ASSERT_EQ(stat(host("SECRET.TXT").c_str(), &before), 0);
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\secret.txt"), platform::HeldFile::Hold::held);
    // Made after the hold, so that its log covers the wipe alone. No failure is set here: it only
    // records.
    FailingCalls calls;
    EXPECT_EQ(shred_file(held), 1);
    struct stat after {};
    ASSERT_EQ(stat(host("SECRET.TXT").c_str(), &after), 0);
    // The same inode means that the old content itself was overwritten. A new file put under the
    // name would also read as zeros, but would leave the old bytes on the disk.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(drive.read("SECRET.TXT"), std::string(content.size(), '\0'));
    // The zeros reach the disk: the file written is flushed after its last write.
    int last_write = -1;
    // Finds the last pwrite in the log; -1 remains if there was none, and the assertion after the
    // loop stops the test before that is used as an index.
    for (std::size_t i = 0; i < calls.log.size(); ++i) {
        if (calls.log[i].call == "pwrite") {
            last_write = static_cast<int>(i);
        }
    }
    ASSERT_GE(last_write, 0);
    bool flushed = false;
    // Only an fsync after the last write counts, and only on the descriptor that was written: an
    // earlier one, or one on another file, says nothing about these zeros.
    for (std::size_t i = static_cast<std::size_t>(last_write) + 1; i < calls.log.size(); ++i) {
        flushed =
            flushed || (calls.log[i].call == "fsync" &&
                        calls.log[i].fd == calls.log[static_cast<std::size_t>(last_write)].fd);
    }
    EXPECT_TRUE(flushed);

    // An empty file has nothing to overwrite, which is a success and not a failure.
    drive.write("EMPTY", "");
    platform::HeldFile empty;
    ASSERT_EQ(empty.hold("C:\\EMPTY"), platform::HeldFile::Hold::held);
    EXPECT_EQ(shred_file(empty), 1);
    EXPECT_EQ(drive.read("EMPTY"), "");
}

TEST_F(Shredding, AWipeThatBreaksOffSaysSoAndLeavesTheRestInPlace) {
    // Three blocks of the wipe: the second write fails.
    const std::string content(2 * 1024 * 1024 + 5, 'k');
    drive.write("SECRET.TXT", content);
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    // The first block of 1 MiB is written and the second fails. The result is -2 because part of
    // the content is already gone; everything from byte 1048576 on must still be the old content.
    calls.fail("pwrite", 2, EIO);
    EXPECT_EQ(shred_file(held), -2);
    const std::string now = drive.read("SECRET.TXT");
    ASSERT_EQ(now.size(), content.size()) << "overwritten in place, never cut short";
    EXPECT_EQ(now.substr(0, 1024 * 1024), std::string(1024 * 1024, '\0'));
    EXPECT_EQ(now.substr(1024 * 1024), content.substr(1024 * 1024));

    // The results tell the caller how much is lost: -1 when the file cannot be opened for writing,
    // -3 when the very first write fails and the content is whole, -2 once bytes have been
    // overwritten.
    FailingCalls refused;
    refused.fail("openat", 1, EACCES);
    EXPECT_EQ(shred_file(held), -1);
    FailingCalls first;
    first.fail("pwrite", 1, EIO);
    EXPECT_EQ(shred_file(held), -3) << "nothing overwritten yet";
}

TEST_F(Shredding, TheNameIsRemovedOnlyWhileItLeadsToTheFileThatWasWiped) {
    drive.write("SECRET.TXT", "wiped content");
    drive.write("NEW.TXT", "a file saved under the name at that very moment");
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    // Just before the removal's first rename, another file takes over the name. The removal moves
    // the name aside, finds a file there that is not the held one and moves it back, so the
    // newcomer keeps its name and content.
    calls.before("renameat2", 1,
                 [&] { std::filesystem::rename(host("NEW.TXT"), host("SECRET.TXT")); });
    EXPECT_EQ(held.remove_name(), platform::HeldFile::Removal::other_file);
    EXPECT_EQ(drive.read("SECRET.TXT"), "a file saved under the name at that very moment");
    // The drive's own KEZMOR folder and the restored file are all that may remain: a further entry
    // would be a leftover of the move aside.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, testing::UnorderedElementsAre("KEZMOR", "SECRET.TXT"))
        << "nothing set aside is left";

    // A new hold takes the file that now has the name, and this time nothing interferes. It was
    // not wiped, which shows that the removal itself does not ask for a wipe.
    platform::HeldFile again;
    ASSERT_EQ(again.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    EXPECT_EQ(again.remove_name(), platform::HeldFile::Removal::removed);
    EXPECT_FALSE(std::filesystem::exists(host("SECRET.TXT")));
}

TEST_F(Shredding, AFileThatGrowsWhileItIsWipedKeepsItsNameAndWhatWasAdded) {
    const std::string content(5000, 'k');
    drive.write("SECRET.TXT", content);
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    // The bytes are appended before the first write, and the temporary stream is closed at the end
    // of its statement, so they are in the file when the wipe goes on. The wipe covers the 5000
    // bytes of before and succeeds, but the removal sees the larger file and leaves the name.
    calls.before("pwrite", 1, [&] {
        std::ofstream(host("SECRET.TXT"), std::ios::binary | std::ios::app) << "added meanwhile";
    });
    ASSERT_EQ(shred_file(held), 1);
    EXPECT_EQ(held.remove_name(), platform::HeldFile::Removal::grown);
    EXPECT_EQ(drive.read("SECRET.TXT"), std::string(5000, '\0') + "added meanwhile");
}

TEST_F(Shredding, AWipeThatBreaksOffInsideItsFirstWriteSaysItBegan) {
    drive.write("SECRET.TXT", std::string(20000, 'k'));
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    // The first write stores only 4096 of the 20000 bytes, and the attempt to go on fails.
    // Although no write was completed in full, the result is -2 and not -3, since those 4096 bytes
    // are lost and the other 15904 are not.
    calls.shorten("pwrite", 1, 4096);
    calls.fail("pwrite", 2, ENOSPC);
    EXPECT_EQ(shred_file(held), -2);
    EXPECT_EQ(drive.read("SECRET.TXT"), std::string(4096, '\0') + std::string(20000 - 4096, 'k'));
}

TEST_F(Shredding, WhatCannotBeGivenItsNameBackIsNamedToTheUser) {
    drive.write("SECRET.TXT", "wiped content");
    drive.write("NEW.TXT", "a file saved under the name at that very moment");
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\SECRET.TXT"), platform::HeldFile::Hold::held);
    FailingCalls calls;
    calls.before("renameat2", 1,
                 [&] { std::filesystem::rename(host("NEW.TXT"), host("SECRET.TXT")); });
    // The second rename is the one that gives the name back. When it fails, the other file stays
    // under its temporary name, and set_aside_name is the only way to tell the user where it is.
    calls.fail("renameat2", 2, EIO);
    EXPECT_EQ(held.remove_name(), platform::HeldFile::Removal::set_aside);
    ASSERT_FALSE(held.set_aside_name().empty());
    EXPECT_EQ(drive.read(held.set_aside_name()), "a file saved under the name at that very moment");
}

// As an ordinary user, in a drive that this user can reach: root may write any file.
class ShreddingDeathTest : public DriveCTest {
  protected:
    ShreddingDeathTest() : DriveCTest(ForOtherUser{}) {}
};

TEST_F(ShreddingDeathTest, AReadOnlyFileIsLeftAsItWas) {
    // Only root changes to another user below, and that user must be able to pass through the
    // folder above the drive. An ordinary user stays who it is and needs no such check.
    if (geteuid() == 0 && !others_can_enter(drive.path().parent_path())) {
        GTEST_SKIP() << "no folder here lets another user in (TMPDIR, /tmp, /var/tmp)";
    }
    // Forked, not started again: a test started again in the child would make a drive of its own
    // that the child, ending early, never removes.
    GTEST_FLAG_SET(death_test_style, "fast");
    drive.write("LOCKED.TXT", "keep me");
    // The other user must be able to enter the drive and read the file, or the hold itself would
    // fail. Mode 0444 then leaves writing as the one thing refused.
    chmod(drive.path().c_str(), 0755);
    chmod(host("LOCKED.TXT").c_str(), 0444);
    // The child's exit code says where it stopped: 2 when it could not change user, 3 when the
    // hold failed, 1 when the wipe gave something other than -1, 0 when it was refused as
    // expected. The group is changed before the user, because after setuid the right to change it
    // is gone.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(other_user) != 0 || setuid(other_user) != 0)) {
                _exit(2);
            }
            platform::HeldFile held;
            if (held.hold("C:\\LOCKED.TXT") != platform::HeldFile::Hold::held) {
                _exit(3);
            }
            _exit(shred_file(held) == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Read in the parent, whose drive the forked child shared: the refused wipe must not have
    // touched the content.
    EXPECT_EQ(drive.read("LOCKED.TXT"), "keep me");
}

}  // namespace
