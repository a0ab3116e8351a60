// The program against golden files: encrypted files kept as bytes in tests/golden, made once
// and checked against the file format by tests/golden/check_golden.py, which shares no code
// with the program. Encryption must write exactly them where the program's naming stores the
// extension as they hold it; decryption must give back exactly the plain files, under the name
// that the naming gives the header's extension. A row for each naming: the Linux program's (a
// name's bytes), and the Windows program's under Wine in code pages 1252 and 932.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_fixture.h"
#include "test_name.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

struct Golden {
    Naming naming;
    const char* plain;      // the plain file's name in tests/golden
    const char* encrypted;  // its encrypted copy's name there
    const char* decrypted;  // the name a decryption gives it (the header's extension)
    const char* password;   // as a script types it
    // The name of a plain file that encrypts to exactly the copy, or nullptr where the naming
    // stores no extension that the copy's header holds.
    const char* encrypts_from;
};

void PrintTo(const Golden& c, std::ostream* out) {
    *out << naming_name(c.naming) << " " << c.plain;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string golden(const std::string& name) {
    return read_file(std::string(KEZMOR_GOLDEN_DIR) + "/" + name);
}

class GoldenFiles : public ProgramTest, public testing::WithParamInterface<Golden> {
  protected:
    void SetUp() override {
        // They were made with the project's own key file.
        if (installed_key_file() != read_file(KEZMOR_PROJECT_KEY_FILE)) {
            GTEST_SKIP() << "this build installs another key file than data/KEZMOR.DTA";
        }
        if (!names_here(GetParam().naming)) {
            GTEST_SKIP() << "the program under test names files otherwise";
        }
    }
    std::string script_for(const std::string& name) const {
        return started(GetParam().password) + "click 1000\nchoose C:\\G\\" + name +
               "\nanswer yes\nanswer ok\nclose\n";
    }
    ProgramRun run_named(const std::string& script, ProgramOptions options = {}) const {
        return this->run(script, names(GetParam().naming, std::move(options)));
    }
};

TEST_P(GoldenFiles, EncryptionWritesExactlyTheGoldenFile) {
    const Golden& c = GetParam();
    if (!c.encrypts_from) {
        GTEST_SKIP() << "no extension in this naming is stored as the copy holds it";
    }
    const std::string expected = golden(c.encrypted);
    ASSERT_FALSE(expected.empty()) << "tests/golden/" << c.encrypted;
    drive.write(std::string("G/") + c.encrypts_from, golden(c.plain));
    const auto run = run_named(script_for(c.encrypts_from));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(names_in("G"), ElementsAre(c.encrypted));
    EXPECT_TRUE(drive.read(std::string("G/") + c.encrypted) == expected);
}

TEST_P(GoldenFiles, DecryptionGivesBackExactlyThePlainFile) {
    const Golden& c = GetParam();
    const std::string plain = golden(c.plain);
    ASSERT_FALSE(plain.empty()) << "tests/golden/" << c.plain;
    drive.write(std::string("G/") + c.encrypted, golden(c.encrypted));
    const auto run = run_named(script_for(c.encrypted));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(drive.read(std::string("G/") + c.decrypted) == plain);
    EXPECT_THAT(names_in("G"), ElementsAre(c.decrypted));
    // The encrypted input went to the trash (the Recycle Bin), whole.
    EXPECT_TRUE(home.read(std::string("data/Trash/files/") + c.encrypted) == golden(c.encrypted));
}

// Windows' own shell under Wine 8 has no file operations: the encrypted file stays where it is,
// and a box says so after "Done.", in Windows' words for the shell's failure.
TEST_P(GoldenFiles, UnderWineTheShellsRefusalIsToldAndTheFileStays) {
    if (!windows_program()) {
        GTEST_SKIP() << "the Recycle Bin of Wine's own shell";
    }
    const Golden& c = GetParam();
    drive.write(std::string("G/") + c.encrypted, golden(c.encrypted));
    std::string script = script_for(c.encrypted);
    script.insert(script.rfind("close\n"), "answer ok\n");
    ProgramOptions windows_own_bin;
    windows_own_bin.env["KEZMOR_RECYCLE_BIN"] = "";
    const auto run = run_named(script, windows_own_bin);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(drive.read(std::string("G/") + c.decrypted) == golden(c.plain));
    EXPECT_THAT(names_in("G"), UnorderedElementsAre(c.decrypted, c.encrypted));
    EXPECT_TRUE(drive.read(std::string("G/") + c.encrypted) == golden(c.encrypted));
    // Told in Windows' words for the shell's failure, not a C library's "Unknown error".
    EXPECT_THAT(run.events("box").back(),
                testing::AllOf(HasSubstr("could not be moved to the Recycle Bin ("),
                               testing::Not(HasSubstr("Unknown error"))));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoldenFiles,
    testing::Values(
        // An ASCII extension or none: the same in every naming. INDEX.HTML is longer than 1000
        // bytes: the key stream starts again at body byte 1000. Its password holds 0xE9, which
        // is "\u00e9" in 1252 and half a character in 932: no text typed there gives it.
        Golden{Naming::linux_bytes, "NOTE.TXT", "NOTE.TX!", "NOTE.txt", "secret1", "NOTE.TXT"},
        Golden{Naming::linux_bytes, "INDEX.HTML", "INDEX.HTML!", "INDEX.HTML",
               "caf\\xC3\\xA9 au lait", "INDEX.HTML"},
        Golden{Naming::linux_bytes, "README", "README.__!", "README",
               "Golden Key, forty characters long: 40 ch", "README"},
        Golden{Naming::windows_1252, "NOTE.TXT", "NOTE.TX!", "NOTE.txt", "secret1", "NOTE.TXT"},
        Golden{Naming::windows_1252, "INDEX.HTML", "INDEX.HTML!", "INDEX.HTML",
               "caf\\xC3\\xA9 au lait", "INDEX.HTML"},
        Golden{Naming::windows_1252, "README", "README.__!", "README",
               "Golden Key, forty characters long: 40 ch", "README"},
        Golden{Naming::windows_932, "NOTE.TXT", "NOTE.TX!", "NOTE.txt", "secret1", "NOTE.TXT"},
        Golden{Naming::windows_932, "README", "README.__!", "README",
               "Golden Key, forty characters long: 40 ch", "README"},
        // As the Windows program made it when it counted extensions in UTF-8 bytes: five bytes,
        // kept whole, as Linux counts them still and as 932, which has no "\u00c9", keeps them;
        // 1252 stores the three letters now (SUMMER below).
        Golden{Naming::linux_bytes, "DATA.\xC3\x89T\xC3\x89", "DATA.\xC3\x89T\xC3\x89!",
               "DATA.\xC3\x89T\xC3\x89", "secret1", "DATA.\xC3\x89T\xC3\x89"},
        Golden{Naming::windows_1252, "DATA.\xC3\x89T\xC3\x89", "DATA.\xC3\x89T\xC3\x89!",
               "DATA.\xC3\x89T\xC3\x89", "secret1", nullptr},
        Golden{Naming::windows_932, "DATA.\xC3\x89T\xC3\x89", "DATA.\xC3\x89T\xC3\x89!",
               "DATA.\xC3\x89T\xC3\x89", "secret1", "DATA.\xC3\x89T\xC3\x89"},
        // The extension stored in code page 1252 ("\xC9t\xC9"): Linux names the decryption by the
        // header's bytes; 1252 reads "\u00c9t\u00c9" and stores it so; 932 reads half-width
        // katakana.
        Golden{Naming::linux_bytes, "SUMMER", "SUMMER.\xC3\x89T!", "SUMMER.\xC9t\xC9", "secret1",
               nullptr},
        Golden{Naming::windows_1252, "SUMMER", "SUMMER.\xC3\x89T!", "SUMMER.\xC3\x89t\xC3\x89",
               "secret1", "SUMMER.\xC3\x89T\xC3\x89"},
        Golden{Naming::windows_932, "SUMMER", "SUMMER.\xC3\x89T!",
               "SUMMER.\xEF\xBE\x89t\xEF\xBE\x89", "secret1", nullptr},
        // One byte of 1252 ("\x80") for the euro sign; 932 gives the byte's own code point.
        Golden{Naming::linux_bytes, "PRICE", "PRICE.__!", "PRICE.\x80", "secret1", nullptr},
        Golden{Naming::windows_1252, "PRICE", "PRICE.__!", "PRICE.\xE2\x82\xAC", "secret1",
               "PRICE.\xE2\x82\xAC"},
        Golden{Naming::windows_932, "PRICE", "PRICE.__!", "PRICE.\xC2\x80", "secret1", nullptr}),
    [](const testing::TestParamInfo<Golden>& row) {
        return std::string(naming_name(row.param.naming)) + "_" + test_name(row.param.plain);
    });

}  // namespace
