// Decryption trusts the header of an encrypted file exactly as it is stored: all four digits of
// its signature decide the password, and its extension names the output in its own letter case.
// The names that an extension's bytes give, and the bytes that an extension is stored as, follow
// the program's naming: a name's bytes on Linux, the system's ANSI code page on Windows, in a
// table with rows for code pages 1252 and 932 (the Windows program under Wine in a Western
// European and a Japanese locale). The expected names come from the code pages' published tables,
// as Python's codecs give them.

#include <gmock/gmock.h>

#include "expect_box.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

using testing::ElementsAre;

constexpr std::size_t signature_offset = 10;  // "~TARV", 0x1A, three extension bytes, 0x00

class SignatureDigit : public ProgramTest, public testing::WithParamInterface<std::size_t> {};

// One digit of the stored signature differs from the one the password gives: refused, even
// when the other three agree.
TEST_P(SignatureDigit, ThatDiffersMakesThePasswordWrong) {
    std::string file = encrypted(sample(3000), "secret1", "doc");
    char& digit = file[signature_offset + GetParam()];
    digit = digit == '0' ? '1' : '0';
    drive.write("Docs/REPORT.DO!", file);
    const auto run =
        this->run(started() + "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer yes\nanswer ok\n");
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "You entered an invalid password.", 1));
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!"));
    EXPECT_TRUE(drive.read("Docs/REPORT.DO!") == file);
}

INSTANTIATE_TEST_SUITE_P(Digits, SignatureDigit, testing::Values(0u, 1u, 2u, 3u),
                         [](const testing::TestParamInfo<std::size_t>& row) {
                             return "Digit" + std::to_string(row.param + 1);
                         });

// An "encrypted" file that ends inside its 20-byte header (its first 11 to 19 bytes): refused as
// cut short before the report, whatever the password (the stored digits, from byte 14 on whole,
// match the right one), nothing written, and the program goes on.
struct CutShort {
    std::size_t length;
    const char* password;
};

class CutShortFile : public ProgramTest, public testing::WithParamInterface<CutShort> {};

TEST_P(CutShortFile, IsRefusedAsCutShortWhateverThePassword) {
    const std::string whole = encrypted(sample(3000), "secret1", "doc");
    const std::string file = whole.substr(0, GetParam().length);
    drive.write("Docs/REPORT.DO!", file);
    const auto run = this->run(started(GetParam().password) +
                               "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const std::string text =
        "The encrypted file C:\\DOCS\\REPORT.DO! is cut short: " +
        std::to_string(GetParam().length) +
        " bytes, where every file that Kezmor encrypts begins with a header "
        "of 20 bytes. It holds nothing that could be decrypted, whatever the "
        "password.\n\nNothing has been written, and the file is left as it is.";
    EXPECT_THAT(run.events("box"), ElementsAre(testing::_, box_line("Error", 0x30, text, 1)))
        << run.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!"));
    EXPECT_TRUE(drive.read("Docs/REPORT.DO!") == file);
}

std::vector<CutShort> cut_short_rows() {
    std::vector<CutShort> rows;
    for (std::size_t length = 11; length < 20; ++length) {
        rows.push_back({length, "secret1"});
        rows.push_back({length, "secret2"});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Lengths, CutShortFile, testing::ValuesIn(cut_short_rows()),
                         [](const testing::TestParamInfo<CutShort>& row) {
                             return std::to_string(row.param.length) + "Bytes" +
                                    (row.param.password == std::string("secret1")
                                         ? "RightPassword"
                                         : "WrongPassword");
                         });

using StoredExtension = ProgramTest;

// A header written by another program may hold capitals: the output's name keeps them.
TEST_F(StoredExtension, NamesTheOutputInItsStoredLetterCase) {
    const std::string plain = sample(2000);
    drive.write("Docs/REPORT.DO!", encrypted(plain, "secret1", "DoC"));
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\REPORT.DO!\nanswer yes\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box").at(1),
                testing::HasSubstr("Output file will be C:\\\\DOCS\\\\REPORT.DoC\\n"));
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DoC"));
    EXPECT_TRUE(drive.read("Docs/REPORT.DoC") == plain);
}

// An extension that a header holds, as the output's name: "NOTE." and the extension's text.
struct StoredName {
    Naming naming;
    const char* label;
    const char* stored;  // the header's three extension bytes (fewer: the rest are 0x00)
    const char* named;   // the decrypted file's name in Docs
};

void PrintTo(const StoredName& c, std::ostream* out) {
    *out << naming_name(c.naming) << " " << c.label;
}

class StoredNames : public ProgramTest, public testing::WithParamInterface<StoredName> {};

TEST_P(StoredNames, NameTheDecryptionInTheSystemsCodePage) {
    const StoredName& c = GetParam();
    if (!names_here(c.naming)) {
        GTEST_SKIP() << "the program under test names files otherwise";
    }
    const std::string plain = sample(900);
    drive.write("Docs/NOTE.T!", encrypted(plain, "secret1", c.stored));
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\NOTE.T!\nanswer yes\nanswer ok\nclick 1001\n",
        names(c.naming));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre(c.named));
    EXPECT_TRUE(drive.read(std::string("Docs/") + c.named) == plain);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredNames,
    testing::Values(
        // "t\u00e9" as code page 1252's bytes; a lone lead byte in 932, which holds no name.
        StoredName{Naming::linux_bytes, "te in 1252", "t\xE9", "NOTE.t\xE9"},
        StoredName{Naming::windows_1252, "te in 1252", "t\xE9", "NOTE.t\xC3\xA9"},
        // Three single bytes: letters of 1252, half-width katakana of 932.
        StoredName{Naming::linux_bytes, "EtE in 1252", "\xC9t\xC9", "NOTE.\xC9t\xC9"},
        StoredName{Naming::windows_1252, "EtE in 1252", "\xC9t\xC9", "NOTE.\xC3\x89t\xC3\x89"},
        StoredName{Naming::windows_932, "EtE in 1252", "\xC9t\xC9",
                   "NOTE.\xEF\xBE\x89t\xEF\xBE\x89"},
        // "\u3042x" in 932: a double-byte character and a letter.
        StoredName{Naming::linux_bytes, "Ax in 932", "\x82\xA0x", "NOTE.\x82\xA0x"},
        StoredName{Naming::windows_1252, "Ax in 932", "\x82\xA0x", "NOTE.\xE2\x80\x9A\xC2\xA0x"},
        StoredName{Naming::windows_932, "Ax in 932", "\x82\xA0x", "NOTE.\xE3\x81\x82x"}),
    [](const testing::TestParamInfo<StoredName>& row) {
        return std::string(naming_name(row.param.naming)) + "_" + test_name(row.param.label);
    });

// A plain file's extension, counted and stored as the program's naming does, and the output
// decrypted back to a name.
struct Stored {
    Naming naming;
    const char* label;
    const char* plain;      // the plain file's name in Docs
    const char* encrypted;  // the encrypted file's name there
    const char* header;     // the header's extension bytes ("   ": kept whole)
    const char* decrypted;  // the name that the encrypted file decrypts to
};

void PrintTo(const Stored& c, std::ostream* out) {
    *out << naming_name(c.naming) << " " << c.label;
}

class StoredExtensions : public ProgramTest, public testing::WithParamInterface<Stored> {};

TEST_P(StoredExtensions, AreCountedInTheSystemsCodePageAndNamedBack) {
    const Stored& c = GetParam();
    if (!names_here(c.naming)) {
        GTEST_SKIP() << "the program under test names files otherwise";
    }
    const std::string plain = sample(700);
    drive.write(std::string("Docs/") + c.plain, plain);
    const auto run = this->run(started() + "click 1000\nchoose C:\\DOCS\\" + c.plain +
                                   "\nanswer yes\nanswer ok\nclick 1001\n",
                               names(c.naming));
    EXPECT_EQ(run.status, 0) << run.all();
    ASSERT_THAT(names_in("Docs"), ElementsAre(c.encrypted));
    EXPECT_EQ(drive.read(std::string("Docs/") + c.encrypted),
              encrypted(plain, "secret1", c.header));
    const auto back = this->run(started() + "click 1000\nchoose C:\\DOCS\\" + c.encrypted +
                                    "\nanswer yes\nanswer ok\nclick 1001\n",
                                names(c.naming));
    EXPECT_EQ(back.status, 0) << back.all();
    EXPECT_THAT(names_in("Docs"), ElementsAre(c.decrypted));
    EXPECT_EQ(drive.read(std::string("Docs/") + c.decrypted), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredExtensions,
    testing::Values(
        // "x\u00e9": three bytes of UTF-8, whose first two and "!" would end inside the letter,
        // kept whole; two bytes of 1252, stored; no characters of 932, kept whole.
        Stored{Naming::linux_bytes, "xe", "NOTE.x\xC3\xA9", "NOTE.X\xC3\xA9!", "   ",
               "NOTE.X\xC3\xA9"},
        Stored{Naming::windows_1252, "xe", "NOTE.x\xC3\xA9", "NOTE.X\xC3\xA9!", "x\xE9",
               "NOTE.x\xC3\xA9"},
        Stored{Naming::windows_932, "xe", "NOTE.x\xC3\xA9", "NOTE.X\xC3\xA9!", "   ",
               "NOTE.X\xC3\xA9"},
        // "\u00e9" alone: two bytes of UTF-8; one of 1252, as short as an extension of one letter.
        Stored{Naming::linux_bytes, "e", "N.\xC3\xA9", "N.\xC3\xA9!", "\xC3\xA9", "N.\xC3\xA9"},
        Stored{Naming::windows_1252, "e", "N.\xC3\xA9", "N.__!", "\xE9", "N.\xC3\xA9"},
        Stored{Naming::windows_932, "e", "N.\xC3\xA9", "N.\xC3\xA9!", "   ", "N.\xC3\xA9"},
        // "\u3042x": four bytes of UTF-8, no characters of 1252; three bytes of 932, of which the
        // first two are one character.
        Stored{Naming::linux_bytes, "Ax", "NOTE.\xE3\x81\x82x", "NOTE.\xE3\x81\x82X!", "   ",
               "NOTE.\xE3\x81\x82X"},
        Stored{Naming::windows_1252, "Ax", "NOTE.\xE3\x81\x82x", "NOTE.\xE3\x81\x82X!", "   ",
               "NOTE.\xE3\x81\x82X"},
        Stored{Naming::windows_932, "Ax", "NOTE.\xE3\x81\x82x", "NOTE.\xE3\x81\x82!", "\x82\xA0x",
               "NOTE.\xE3\x81\x82x"},
        // "x\u3042": three bytes of 932 that end inside the character, kept whole.
        Stored{Naming::windows_932, "xA", "NOTE.x\xE3\x81\x82", "NOTE.X\xE3\x81\x82!", "   ",
               "NOTE.X\xE3\x81\x82"}),
    [](const testing::TestParamInfo<Stored>& row) {
        return std::string(naming_name(row.param.naming)) + "_" + test_name(row.param.label);
    });

}  // namespace
