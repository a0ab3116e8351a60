// Decryption trusts the header of an encrypted file exactly as it is stored: all four digits of
// its signature decide the password, and its extension names the output in its own letter case.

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

}  // namespace
