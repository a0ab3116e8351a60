// The error numbers that reach the boxes: a failure is told in its own errno's words wherever it
// comes from (a part of a long pass read on a thread of its own, the desktop's trash, the key
// file's folder), and an interrupted call is made again instead of being told.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "expect_box.h"
#include "json_text.h"
#include "other_user.h"
#include "program_fixture.h"

namespace {

using testing::HasSubstr;

class ErrorNumbers : public ProgramTest {
  protected:
    ErrorNumbers() = default;
    explicit ErrorNumbers(ForOtherUser where) : ProgramTest(where) {}
    void SetUp() override {
        if (windows_program()) {
            GTEST_SKIP() << "the failing calls and the users are the Linux program's";
        }
    }
    // The scripted program whose file calls fail as `failing` says (CALL:FILE[@BYTE]:N:ERRNO, ...).
    ProgramRun run_failing(const std::string& script, const std::string& failing) const {
        ProgramOptions options;
        options.env["KEZMOR_FAIL_CALL"] = failing;
        return run_program(bin_dir() + "/kezmor-failing", {"-"}, script,
                           in_this_drive(std::move(options)));
    }
    static std::vector<std::string> texts(const ProgramRun& run) {
        std::vector<std::string> all;
        for (const auto& box : run.events("box")) {
            all.push_back(json_text(box, "text").value_or(""));
        }
        return all;
    }
};

struct Interrupted {
    const char* what;
    bool decrypt;
    const char* failing;  // CALL:FILE[@BYTE]:N:4
};

// The calls are chosen as in the table of failing calls: encrypting, the input is read for its
// head (1) and its body for the copy (2), the output first by the proof; the output's header is
// written at byte 0, its body from byte 20, its signature at byte 10 (the second write to reach
// it), the wipe is the input's first write. Decrypting, the input is read for its head (1), its
// signature (2) and its body, first for the check (the first read to reach byte 20).
TEST_F(ErrorNumbers, AnInterruptedReadOrWriteIsMadeAgain) {
    const Interrupted rows[] = {
        {"the head's read", false, "pread:input:1:4"},
        {"the copy's read", false, "pread:input:2:4"},
        {"the proof's read of the output", false, "pread:output:1:4"},
        {"the header's write", false, "pwrite:output@0:1:4"},
        {"the body's write", false, "pwrite:output@20:1:4"},
        {"the signature's write", false, "pwrite:output@10:2:4"},
        {"the wipe's write", false, "pwrite:input:1:4"},
        {"the signature's read", true, "pread:input:2:4"},
        {"the check's read", true, "pread:input@20:1:4"},
        {"the decrypted body's write", true, "pwrite:output:1:4"},
    };
    for (const Interrupted& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(drive.path() / "Docs");
        std::filesystem::remove_all(home.path() / "data");
        const std::string plain = sample(5000);
        const std::string encrypted_bytes = encrypted(plain, "secret1", "txt");
        drive.write(row.decrypt ? "Docs/DATA.TX!" : "Docs/DATA.TXT",
                    row.decrypt ? encrypted_bytes : plain);
        const auto run = run_failing(started() + "click 1000\nchoose C:\\DOCS\\" +
                                         (row.decrypt ? "DATA.TX!" : "DATA.TXT") +
                                         "\nanswer yes\nanswer ok\nclose\n",
                                     row.failing);
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_EQ(run.last("box"), box_line("kezmor", 0, "Done.", 1)) << run.all();
        EXPECT_EQ(names_in("Docs"),
                  std::vector<std::string>{row.decrypt ? "DATA.txt" : "DATA.TX!"});
        if (row.decrypt) {
            EXPECT_TRUE(drive.read("Docs/DATA.txt") == plain);
            EXPECT_TRUE(home.read("data/Trash/files/DATA.TX!") == encrypted_bytes);
        } else {
            EXPECT_TRUE(drive.read("Docs/DATA.TX!") == encrypted_bytes);
        }
    }
}

// A long body is checked in parts side by side; the read that fails may be any part's, on any
// thread: the box names its own error, and nothing is written.
TEST_F(ErrorNumbers, AReadErrorInAnyPartOfALongCheckIsToldByItsOwnError) {
    const std::string plain = sample((48 << 20) + 777);
    const std::string encrypted_bytes = encrypted(plain, "secret1", "bin");
    drive.write("Docs/LONG.BI!", encrypted_bytes);
    // The check is the first to read each byte of the body: a block near its start, its middle
    // and its end.
    for (const char* failing :
         {"pread:input@1048596:1:74", "pread:input@25165844:1:74", "pread:input@46137364:1:74"}) {
        SCOPED_TRACE(failing);
        const auto run = run_failing(
            started() + "click 1000\nchoose C:\\DOCS\\LONG.BI!\nanswer yes\nanswer ok\nclose\n",
            failing);
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(texts(run),
                    testing::Contains(HasSubstr(
                        "Input file C:\\DOCS\\LONG.BI! could not be read (Bad message).")))
            << run.all();
        EXPECT_EQ(names_in("Docs"), std::vector<std::string>{"LONG.BI!"});
        EXPECT_TRUE(drive.read("Docs/LONG.BI!") == encrypted_bytes);
    }
}

// What only another user meets: folders and a trash that refuse it.
class ErrorNumbersOfAnOrdinaryUser : public ErrorNumbers {
  protected:
    ErrorNumbersOfAnOrdinaryUser() : ErrorNumbers(ForOtherUser{}) {}
    void SetUp() override {
        ErrorNumbers::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (const std::string why_not = other_user_unavailable(); !why_not.empty()) {
            GTEST_SKIP() << why_not;
        }
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to give the files to another user";
        }
        chmod(drive.path().c_str(), 0755);
        chmod((drive.path() / "KEZMOR").c_str(), 0755);
        chmod(home.path().c_str(), 0777);
    }
    ProgramOptions as_user() const { return {{}, -1, other_user}; }
};

// GIO refuses the move to a trash that the user may not write to: the box says so in the words of
// that refusal, and the encrypted file stays.
TEST_F(ErrorNumbersOfAnOrdinaryUser, TheTrashsPermissionRefusalIsToldAsSuch) {
    const std::string plain = sample(3000);
    const std::string encrypted_bytes = encrypted(plain, "secret1", "txt");
    drive.write("Docs/DATA.TX!", encrypted_bytes);
    chmod(host("Docs").c_str(), 0777);
    chmod(host("Docs\\DATA.TX!").c_str(), 0666);
    // The trash's folders are there, and only their owner (root) may write to them.
    std::filesystem::create_directories(home.path() / "data/Trash/files");
    std::filesystem::create_directories(home.path() / "data/Trash/info");
    chmod((home.path() / "data").c_str(), 0755);
    const auto run = this->run(
        started() +
            "click 1000\nchoose C:\\DOCS\\DATA.TX!\nanswer yes\nanswer ok\nanswer ok\nclose\n",
        as_user());
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last("box"),
              box_line("kezmor", 0,
                       "The encrypted file C:\\DOCS\\DATA.TX! could not be moved to the trash "
                       "(Permission denied), so it stays where it is.",
                       1))
        << run.all();
    EXPECT_TRUE(drive.read("Docs/DATA.TX!") == encrypted_bytes);
    EXPECT_TRUE(drive.read("Docs/DATA.txt") == plain);
}

// The key file's folder may be listed but not entered: the key file is there and cannot be looked
// at. The run ends with the box that says why, and nothing is written.
TEST_F(ErrorNumbersOfAnOrdinaryUser, AKeyFileThatCannotBeLookedAtIsToldByItsError) {
    drive.write("Docs/A.TXT", "some text");
    chmod(host("Docs").c_str(), 0777);
    const auto session = start(as_user());
    ASSERT_TRUE(session->send("answer yes\n"));
    // The start-up has loaded the key file once the focus is given.
    ASSERT_TRUE(session->wait_for(R"({"event":"focus","id":1000})")) << session->finish().all();
    chmod((drive.path() / "KEZMOR").c_str(), 0744);
    ASSERT_TRUE(session->send(started().substr(std::string("answer yes\n").size()) +
                              "click 1000\nchoose C:\\DOCS\\A.TXT\nanswer ok\nclose\n"));
    const auto run = session->finish();
    chmod((drive.path() / "KEZMOR").c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(json_text(run.last("box"), "text").value_or(""),
                testing::StartsWith("The key file C:\\KEZMOR\\KEZMOR.DTA could not be opened "
                                    "(Permission denied)."))
        << run.all();
    EXPECT_EQ(names_in("Docs"), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(drive.read("Docs/A.TXT"), "some text");
}

}  // namespace
