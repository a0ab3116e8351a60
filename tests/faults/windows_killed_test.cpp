// Kills of the Windows program under Wine at many points of a run: the process ends, as a kill
// ends it, at the run's nth Windows file call (kezmor-failing.exe's KEZMOR_END_AT). Whatever the
// point, the input survives as it was, or a complete, proven output has its name (and a
// decryption's input is whole, where it was or in the Recycle Bin); anything else left is a
// recognisable temporary file.

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>
#include <string>

#include "program_fixture.h"

namespace {

struct KillPoint {
    bool decrypt;
    int call;  // the run's nth file call, counted from 1 (the key file's calls not counted)
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << (point.decrypt ? "decryption" : "encryption") << " killed at call " << point.call;
}

class KilledOnWindows : public ProgramTest, public testing::WithParamInterface<KillPoint> {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's file calls: KEZMOR_WINDOWS_PROGRAM names it";
        }
    }
};

TEST_P(KilledOnWindows, NoRunLosesBothInputAndOutput) {
    const KillPoint& point = GetParam();
    // Several blocks of the copy, the proof and the wipe.
    const std::string plain = sample(3500000);
    const std::string encrypted_bytes = encrypted(plain, "secret1", "bin");
    const std::string input = point.decrypt ? "DATA.BI!" : "DATA.BIN";
    const std::string output = point.decrypt ? "DATA.bin" : "DATA.BI!";
    const std::string input_bytes = point.decrypt ? encrypted_bytes : plain;
    const std::string output_bytes = point.decrypt ? plain : encrypted_bytes;
    drive.write("Docs/" + input, input_bytes);
    ProgramOptions options;
    options.env["KEZMOR_END_AT"] = std::to_string(point.call);
    const auto run = this->run(
        started() + "click 1000\nchoose C:\\DOCS\\" + input + "\nanswer yes\nanswer ok\nclose\n",
        options);
    // Wine itself may fault while it ends the process: what counts is that the end came there.
    ASSERT_THAT(run.stderr_text, testing::HasSubstr("kezmor-failing: ended at call " +
                                                    std::to_string(point.call) + " "))
        << "the run ended before its call " << point.call << "\n"
        << run.all();
    EXPECT_NE(run.status, 0);
    const bool named = exists("Docs\\" + output);
    if (named) {
        EXPECT_TRUE(drive.read("Docs/" + output) == output_bytes)
            << "an output with its name is whole";
    }
    const auto binned = home.path() / "data" / "Trash" / "files" / input;
    if (std::filesystem::exists(binned)) {
        EXPECT_TRUE(named)
            << "the encrypted file went to the Recycle Bin before its copy was named";
        EXPECT_TRUE(home.read("data/Trash/files/" + input) == input_bytes);
        EXPECT_FALSE(exists("Docs\\" + input));
    } else if (!named || point.decrypt) {
        EXPECT_TRUE(drive.read("Docs/" + input) == input_bytes)
            << "without an output the input is intact";
    }
    const std::regex temporary("~kezmor-[0-9a-f]{8}\\.tmp");
    for (const auto& name : names_in("Docs")) {
        EXPECT_TRUE(name == input || name == output || std::regex_match(name, temporary)) << name;
    }
}

std::vector<KillPoint> points() {
    // An encryption of the file makes 102 calls, a decryption 66: every third of them, and every
    // other one of the last 40, where the name, the wipe and the Recycle Bin come.
    std::vector<KillPoint> all;
    for (const bool decrypt : {false, true}) {
        const int last = decrypt ? 66 : 102;
        for (int call = 1; call <= last; call += call < last - 40 ? 3 : 2) {
            all.push_back({decrypt, call});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Points, KilledOnWindows, testing::ValuesIn(points()),
                         [](const testing::TestParamInfo<KillPoint>& point) {
                             return std::string(point.param.decrypt ? "Decryption" : "Encryption") +
                                    "AtCall" + std::to_string(point.param.call);
                         });

}  // namespace
