// The program against golden files: encrypted files kept as bytes in tests/golden, made once
// and checked against the file format by tests/golden/check_golden.py, which shares no code
// with the program. Encryption must write exactly them; decryption must give back exactly the
// plain files.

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
    const char* plain;      // the plain file's name in tests/golden
    const char* encrypted;  // its encrypted copy's name there
    const char* decrypted;  // the name a decryption gives it (the header's extension)
    const char* password;   // as a script types it
};

void PrintTo(const Golden& c, std::ostream* out) {
    *out << c.plain;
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
    }
    std::string script_for(const std::string& name) const {
        return started(GetParam().password) + "click 1000\nchoose C:\\G\\" + name +
               "\nanswer yes\nanswer ok\nclose\n";
    }
};

TEST_P(GoldenFiles, EncryptionWritesExactlyTheGoldenFile) {
    const Golden& c = GetParam();
    const std::string expected = golden(c.encrypted);
    ASSERT_FALSE(expected.empty()) << "tests/golden/" << c.encrypted;
    drive.write(std::string("G/") + c.plain, golden(c.plain));
    const auto run = this->run(script_for(c.plain));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(names_in("G"), ElementsAre(c.encrypted));
    EXPECT_TRUE(drive.read(std::string("G/") + c.encrypted) == expected);
}

TEST_P(GoldenFiles, DecryptionGivesBackExactlyThePlainFile) {
    const Golden& c = GetParam();
    const std::string plain = golden(c.plain);
    ASSERT_FALSE(plain.empty()) << "tests/golden/" << c.plain;
    drive.write(std::string("G/") + c.encrypted, golden(c.encrypted));
    const auto run = this->run(script_for(c.encrypted));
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
    const auto run = this->run(script, windows_own_bin);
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
    testing::Values(Golden{"NOTE.TXT", "NOTE.TX!", "NOTE.txt", "secret1"},
                    // Longer than 1000 bytes: the key stream starts again at body byte 1000.
                    Golden{"INDEX.HTML", "INDEX.HTML!", "INDEX.HTML", "caf\\xC3\\xA9 au lait"},
                    Golden{"README", "README.__!", "README",
                           "Golden Key, forty characters long: 40 ch"},
                    // As the Windows program made it when it counted extensions in UTF-8 bytes.
                    Golden{"DATA.\xC3\x89T\xC3\x89", "DATA.\xC3\x89T\xC3\x89!",
                           "DATA.\xC3\x89T\xC3\x89", "secret1"}),
    [](const testing::TestParamInfo<Golden>& row) { return test_name(row.param.plain); });

// Files whose extension the format stored in the Windows code page: Linux names the decryption by
// the header's bytes; the scripted program on Windows, whose names are UTF-8 on the stand-in
// code-page layer, refuses them before anything is written (the real Windows program names them
// in the system's code page: windows/stored_names_test.cpp).
struct CodePageGolden {
    const char* plain;
    const char* encrypted;
    const char* decrypted_on_linux;
};

using CodePageGoldens = ProgramTest;

TEST_F(CodePageGoldens, DecryptToTheHeadersBytesOnLinuxAndAreRefusedByTheScriptedWindowsProgram) {
    if (installed_key_file() != read_file(KEZMOR_PROJECT_KEY_FILE)) {
        GTEST_SKIP() << "this build installs another key file than data/KEZMOR.DTA";
    }
    const CodePageGolden files[] = {
        {"SUMMER", "SUMMER.\xC3\x89T!", "SUMMER.\xC9t\xC9"},
        {"PRICE", "PRICE.__!", "PRICE.\x80"},
    };
    const bool windows = windows_program() != nullptr;
    for (const auto& c : files) {
        SCOPED_TRACE(c.plain);
        std::filesystem::remove_all(drive.path() / "G");
        drive.write(std::string("G/") + c.encrypted, golden(c.encrypted));
        const auto run =
            this->run(started() + "click 1000\nchoose C:\\G\\" + c.encrypted +
                      (windows ? "\nanswer ok\n" : "\nanswer yes\nanswer ok\n") + "close\n");
        EXPECT_EQ(run.status, 0) << run.all();
        if (windows) {
            EXPECT_THAT(run.all(), HasSubstr("which this system cannot use as a file name."));
            EXPECT_THAT(names_in("G"), ElementsAre(c.encrypted));
            EXPECT_TRUE(drive.read(std::string("G/") + c.encrypted) == golden(c.encrypted));
        } else {
            EXPECT_THAT(names_in("G"), ElementsAre(c.decrypted_on_linux));
            EXPECT_TRUE(drive.read(std::string("G/") + c.decrypted_on_linux) == golden(c.plain));
        }
    }
}

}  // namespace
