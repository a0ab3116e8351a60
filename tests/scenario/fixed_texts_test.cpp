// The program's fixed texts, whole, word for word, and the window details of its start-up: a
// word changed anywhere in a text, or a step of the start-up dropped, fails here.

#include <gmock/gmock.h>

#include <filesystem>

#include "expect_box.h"
#include "program_fixture.h"

namespace {

using testing::ElementsAre;

// The tests below run the whole program from a script and compare its recorded events with these
// constants, so spaces, line breaks and even the odd spacing inside a text count. Each run starts
// by accepting the disclaimer, which is why it is the first box of every run. Most tests hand over
// the complete script at once. The last one keeps a session open instead, because it must remove
// the key file between two parts of the script.
const std::string disclaimer =
    "\n                               - - - D I S C L A I M E R - - -\n"
    "\n         "
    "\n         "
    "\n   \"AS IS\" basis.  There is no warranty expressed or implied for the      "
    "\n    use of the KEZMOR program with respect to its quality, or fitness for    "
    "\n   a specific purpose.  The author of KEZMOR claims no responsibility"
    "\n   for any damages caused by the use or misuse of this product.  The "
    "\n   author will not be responsible for any losses incurred, whether "
    "\n   directly or indirectly, by the use of this product.  The user assumes      "
    "\n   FULL responsibility for its use.  Proceeding past this screen indicates    "
    "\n   your understanding and acceptance of this disclaimer.\n"
    "\n   The KEZMOR program will prompt you for a password. You must remember        "
    "\n   the password that you use!  Absolutely NO ONE will be able to decrypt    "
    "\n   your encrypted file(s) if you forget your password!\n\n"
    "\n\n   Do you accept these terms and conditions?  (Yes/No)"
    "\n   (If you accept, click YES.  Otherwise, click NO.)";

// Tabs and the blanks before some line breaks are part of the expected text; trimming trailing
// spaces here would make the comparison fail.
const std::string directions =
    "(1)\tEnter a password that you will use to encrypt files.\n"
    "\tThe best password is something that is easy to remember but, \n"
    "\tat the same time, something that can not be found in a dictionary.\n"
    "\tAfter you select a password, it is recommended that you use that\n"
    "\tsame password for any file you encrypt with KEZMOR.\n\n"
    "(2)\tSelect a file to encrypt/decrypt with the 'Select File' button\n"
    "\tand follow the prompt.\n\n";

// Compared as one string, so adjacent literals must keep their own line breaks: the compiler joins
// them with nothing in between.
const std::string technical_information =
    "KEZMOR provides strong encryption for files that users want to keep\n"
    "private.  KEZMOR encrypts and decrypts any type of file.  Examples\n"
    "of files that can be encrypted by KEZMOR include ZIP files, \n"
    "executable files, binary files, text files, sound files, MPG and AVI files,\n"
    "image files (JPG, GIF, BMP), etc.\n\n"
    "KEZMOR was written for the Windows 95 environment.\n"
    "A mouse is required.  Hardware recommendation for this\n"
    "program: PENTIUM processor.\n\n"
    "All KEZMOR-encrypted files should be considered binary files. \n"
    "Files encrypted by KEZMOR are not executable files.\n\n"
    "The user password is case sensitive.  The user password is \n"
    "converted to a long password and then the input file is \n"
    "encrypted.  The user password is never stored in the output\n"
    "file or on the disk. Thus, the resulting file is very secure.\n\n"
    "CAUTION:  There is no way to reconstruct the password if it\n"
    "is forgotten.\n\n"
    "Every KEZMOR-encrypted file is 20 bytes longer than the original file.\n"
    "Those bytes contain ID information. All KEZMOR encrypted files have\n"
    "an exclamation mark as the last byte of the file name.\n\n";

using FixedTexts = ProgramTest;

// Order matters as much as content: the menu entries and icons must come before the disclaimer is
// shown. The script then only accepts and closes, so the opening events are not mixed with those
// of a file run.
TEST_F(FixedTexts, TheStartUpSetsTheSystemMenuAndBothIconsThenAsksTheDisclaimer) {
    const auto run = this->run("answer yes\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // Stops the test on a short transcript, since begin() + 7 on the next line would otherwise run
    // past its end.
    ASSERT_GE(run.transcript.size(), 7u) << run.all();
    // Five window steps plus two lines for one box: the first is recorded when the box opens, the
    // second when it is answered, here with 6, the Yes button.
    const std::vector<std::string> opening(run.transcript.begin(), run.transcript.begin() + 7);
    EXPECT_THAT(
        opening,
        ElementsAre(
            R"({"event":"dialog","id":102,"caption":"Kezmor                               "})",
            R"({"event":"system-menu-append","flags":2048,"id":0,"text":""})",
            R"({"event":"system-menu-append","flags":0,"id":16,"text":"&About kezmor..."})",
            R"({"event":"set-icon","big":true,"icon":128})",
            R"({"event":"set-icon","big":false,"icon":128})",
            box_shown_line("KEZMOR Disclaimer", 0x34, disclaimer),
            box_line("KEZMOR Disclaimer", 0x34, disclaimer, 6)));
}

// Each menu command opens a box that must be answered before the next command. ElementsAre fixes
// both the order and the number of boxes, so an extra box fails the test too.
TEST_F(FixedTexts, DirectionsAndTechnicalInformationWhole) {
    const auto run = this->run("answer yes\nmenu 32771\nanswer ok\nmenu 32772\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"), ElementsAre(box_line("KEZMOR Disclaimer", 0x34, disclaimer, 6),
                                               box_line("KEZMOR Directions", 0x40, directions, 1),
                                               box_line("KEZMOR Technical Information", 0x40,
                                                        technical_information, 1)));
}

// One OK is the only answer scripted after the file is chosen: an empty file ends in this box
// without the yes/no question that an ordinary encryption asks.
TEST_F(FixedTexts, TheZeroByteBoxWhole) {
    drive.write("Docs/EMPTY.TXT", "");
    const auto run =
        this->run(started() + "click 1000\nchoose C:\\DOCS\\EMPTY.TXT\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last("box"),
              box_line("0-byte file selected", 0x30,
                       "\nYou selected a 0-byte file.\nThere is nothing to process.", 1));
}

// The key file's own boxes have no owner window; the program's other boxes belong to the main
// dialog (every box_line above and elsewhere says "main").
TEST_F(FixedTexts, AKeyFileGoneWhileTheProgramRunsIsToldInABoxWithoutOwner) {
    // The file has content, so the zero-byte box cannot end the run before the key file is looked
    // for.
    drive.write("Docs/A.TXT", "some text");
    const auto session = start();
    ASSERT_TRUE(session->send("answer yes\n"));
    // The start-up has loaded the key file once the focus is given.
    ASSERT_TRUE(session->wait_for(R"({"event":"focus","id":1000})"));
    std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    // started() begins with the disclaimer's answer, which was sent above. Cutting off those 11
    // characters leaves the typing of the passwords, so the answer is not given twice. No close
    // follows, because the program ends by itself after the box.
    ASSERT_TRUE(session->send(started().substr(std::string("answer yes\n").size()) +
                              "click 1000\nchoose C:\\DOCS\\A.TXT\nanswer ok\n"));
    const auto run = session->finish();
    // Status 1 tells this ending from a normal close, which gives 0.
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_EQ(run.last("box"), box_line("Error", 0, "KEZMOR.DTA file not found.", 1, "none"));
    EXPECT_EQ(drive.read("Docs/A.TXT"), "some text");
}

}  // namespace
