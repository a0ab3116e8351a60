// A key file that changes while the program runs: the next Select File refuses it before anything
// is written, and the program goes on.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "expect_box.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// These are the complete texts of the refusals, and the tests compare them whole, so the reason
// given must match the kind of change and not just the caption. The tests share one pattern: start
// a session, wait until the dialog has the focus, change the key file on the drive, then send the
// script that selects a document. Waiting first is essential, since a change made earlier could
// meet the start-up's own loading of the key file.
const std::string changed_size =
    "The key file C:\\KEZMOR\\KEZMOR.DTA has changed since the program started: it no longer has "
    "the size of the valid key file (it was cut short, emptied, extended or replaced).\n\n"
    "Nothing has been written.";
const std::string changed_bytes =
    "The key file C:\\KEZMOR\\KEZMOR.DTA has changed since the program started: its checksums no "
    "longer match those of the valid key file (its bytes were altered or replaced).\n\n"
    "Nothing has been written.";
const std::string not_regular =
    "The key file C:\\KEZMOR\\KEZMOR.DTA is not a regular file: it is a folder, a pipe, a device "
    "or another special file, or it was replaced while it was being opened.\n\n"
    "Nothing has been written.";
// The words in parentheses are the C library's message for EIO, the error that the /proc/self/mem
// row provokes.
const std::string read_error =
    "The key file C:\\KEZMOR\\KEZMOR.DTA could not be read (Input/output error).\n\n"
    "Nothing has been written.";

// The start-up is over and the dialog waits for the user.
const std::string dialog_ready = R"({"event":"focus","id":1000})";

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file. The new bytes are therefore in place before the test sends its next command. Binary mode
// keeps them unchanged on every system.
void write_key(const fs::path& key, const std::string& content) {
    std::ofstream(key, std::ios::binary | std::ios::trunc) << content;
}

// Reading /proc/self/mem from its start reads unmapped memory: a real read error (EIO) of a file
// that is regular by its status.
bool proc_mem_fails_with_eio() {
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char byte = 0;
    // errno is looked at only after read has failed, and the result is stored before close, which
    // may overwrite errno.
    const bool eio = ::read(fd, &byte, 1) < 0 && errno == EIO;
    ::close(fd);
    return eio;
}

// One row of the table: how to damage the key file and which refusal must follow. make is a plain
// function pointer, so the lambdas in the rows cannot capture anything and get the path and the
// genuine bytes as arguments.
struct Change {
    const char* name;
    void (*make)(const fs::path& key, const std::string& genuine);
    const std::string* text;  // the box the run ends on
    bool needs_proc_mem = false;
    bool linux_special_file = false;  // a pipe, a device or /proc: what only Linux's drive holds
};

// Found by GoogleTest through the namespace of Change; without it, a failing row would be printed
// as raw bytes.
void PrintTo(const Change& row, std::ostream* os) {
    *os << row.name;
}

const Change changes[] = {
    {"OtherBytesOfTheSameSize",
     [](const fs::path& key, const std::string& genuine) {
         std::string bytes = genuine;
         // Flipping one bit always gives a different byte, for example 0x41 becomes 0x61. The size
         // stays the same, so only the checksums can reveal the change.
         bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
         write_key(key, bytes);
     },
     &changed_bytes},
    {"CutShort",
     [](const fs::path& key, const std::string& genuine) {
         // The row needs a genuine file of more than 999 bytes; with a shorter one substr would
         // return it whole and nothing would change.
         write_key(key, genuine.substr(0, 999));
     },
     &changed_size},
    {"Emptied", [](const fs::path& key, const std::string&) { write_key(key, ""); }, &changed_size},
    {"GrownByOneByte",
     [](const fs::path& key, const std::string& genuine) { write_key(key, genuine + "!"); },
     &changed_size},
    {"ReplacedByAFifo",
     [](const fs::path& key, const std::string&) {
         // The name must be free first, as mkfifo fails on an existing entry. A plain blocking
         // open of a FIFO without a writer would hang, so this row also shows that the program
         // does not wait there.
         fs::remove(key);
         // A failed ASSERT leaves only this lambda, so the test checks HasFatalFailure after
         // calling make.
         ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
     },
     &not_regular, false, true},
    {"ReplacedByAFolder",
     [](const fs::path& key, const std::string&) {
         fs::remove(key);
         fs::create_directory(key);
     },
     &not_regular},
    {"ReplacedByALinkToAnEndlessDevice",
     [](const fs::path& key, const std::string&) {
         fs::remove(key);
         // Reading /dev/zero never reaches an end, so a program that read the file to its end
         // before judging it would not finish.
         fs::create_symlink("/dev/zero", key);
     },
     &not_regular, false, true},
    {"AReadError",
     [](const fs::path& key, const std::string&) {
         fs::remove(key);
         // The link leads to a file that counts as regular, so the refusal has to come from the
         // failing read.
         fs::create_symlink("/proc/self/mem", key);
     },
     &read_error, true, true},
};

class KeyFileChangedBeforeSelectFile : public ProgramTest,
                                       public testing::WithParamInterface<Change> {
  protected:
    // Starts the program and lets it through the start-up; the test then changes the key file while
    // the dialog waits for the user.
    void start_up() {
        session_ = start();
        session_->send(started());
        // This ASSERT returns from start_up only; the caller must check HasFatalFailure before it
        // goes on. The session is finished inside the message just when the wait fails, to show
        // what the program did.
        ASSERT_TRUE(session_->wait_for(dialog_ready)) << session_->finish().all();
    }
    // Held by the fixture so that the program started in start_up is still running when the test
    // body changes the key file.
    std::unique_ptr<ProgramSession> session_;
};

TEST_P(KeyFileChangedBeforeSelectFile, EndsTheRunWithABoxAndTheFileIntact) {
    if (GetParam().linux_special_file && windows_program()) {
        GTEST_SKIP() << "pipes, devices and /proc are Linux's; Wine does not show them";
    }
    if (GetParam().needs_proc_mem && !proc_mem_fails_with_eio()) {
        GTEST_SKIP() << "reading /proc/self/mem from its start does not fail with EIO here";
    }
    const std::string plain = sample(4000);
    drive.write("Docs/Report.doc", plain);
    start_up();
    // Without the dialog ready, changing the key file would test the start-up instead.
    ASSERT_FALSE(HasFatalFailure());
    GetParam().make(host("KEZMOR\\KEZMOR.DTA"), installed_key_file());
    ASSERT_FALSE(HasFatalFailure());
    // After the refusal the program goes on: Help's Directions still answer, and Close ends it.
    session_->send(
        "click 1000\nchoose C:\\Docs\\Report.doc\nanswer ok\nmenu 32771\nanswer ok\nclose\n");
    const ProgramRun run = session_->finish();
    EXPECT_EQ(run.signal, 0) << run.all();
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    // The disclaimer, the refusal and the Directions, in this order. The count is asserted because
    // boxes[1] is read next.
    ASSERT_EQ(boxes.size(), 3u) << run.all();
    EXPECT_EQ(boxes[1], box_line("Error", 0x30, *GetParam().text, 1));
    // No wait cursor and, below, an unchanged folder: the run was refused before any work on the
    // document began.
    EXPECT_TRUE(run.events("wait-cursor").empty()) << run.all();
    EXPECT_EQ(run.last(), R"({"event":"exit","status":0,"how":"return"})");
    EXPECT_THAT(names_in("Docs"), ElementsAre("Report.doc"));
    // Compared inside EXPECT_TRUE, so a mismatch does not print 4000 bytes.
    EXPECT_TRUE(drive.read("Docs/Report.doc") == plain);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyFileChangedBeforeSelectFile, testing::ValuesIn(changes),
                         [](const testing::TestParamInfo<Change>& row) {
                             return std::string(row.param.name);
                         });

using KeyFileWhileRunning = ProgramTest;

// Unlike a changed key file, a missing one ends the program: the script has no close, the status
// is 1 and the box has no owner.
TEST_F(KeyFileWhileRunning, RemovedBeforeASelectFileIsNotFoundAndEndsTheProgram) {
    const std::string plain = sample(4000);
    drive.write("Docs/Report.doc", plain);
    const auto session = start();
    session->send(started());
    ASSERT_TRUE(session->wait_for(dialog_ready)) << session->finish().all();
    fs::remove(host("KEZMOR\\KEZMOR.DTA"));
    session->send("click 1000\nchoose C:\\Docs\\Report.doc\nanswer ok\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 1) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(boxes[1], box_line("Error", 0, "KEZMOR.DTA file not found.", 1, "none"));
    EXPECT_THAT(names_in("Docs"), ElementsAre("Report.doc"));
    EXPECT_TRUE(drive.read("Docs/Report.doc") == plain);
}

// Shows that a refusal is not remembered: the key file is read again for each Select File, so
// restoring it is enough, without a restart.
TEST_F(KeyFileWhileRunning, PutBackAfterARefusedRunTheNextRunEncrypts) {
    const std::string plain = sample(4000);
    drive.write("Docs/Report.doc", plain);
    const fs::path key = host("KEZMOR\\KEZMOR.DTA");
    const auto session = start();
    session->send(started());
    ASSERT_TRUE(session->wait_for(dialog_ready)) << session->finish().all();
    write_key(key, installed_key_file().substr(0, 500));
    // The answer is left out on purpose. The open box holds the program still while the key file
    // is restored.
    session->send("click 1000\nchoose C:\\Docs\\Report.doc\n");
    // The refused run has read it; its box waits for the answer.
    ASSERT_TRUE(session->wait_for(scripted::JsonLine()
                                      .text("event", "box-shown")
                                      .text("owner", "main")
                                      .text("caption", "Error")
                                      .number("style", 0x30)
                                      .text("text", changed_size)
                                      .str()))
        << session->finish().all();
    write_key(key, installed_key_file());
    session->send(
        "answer ok\nclick 1000\nchoose C:\\Docs\\Report.doc\nanswer yes\nanswer ok\nclose\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    // The disclaimer, the refusal, the question answered with yes, and Done.
    ASSERT_EQ(boxes.size(), 4u) << run.all();
    EXPECT_EQ(boxes[1], box_line("Error", 0x30, changed_size, 1));
    EXPECT_EQ(boxes[3], box_line("kezmor", 0, "Done.", 1));
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!"));
    // The name on disk is in capitals, but the expected bytes are built with the extension as the
    // plain file had it, "doc".
    EXPECT_TRUE(drive.read("Docs/REPORT.DO!") == encrypted(plain, "secret1", "doc"));
}

}  // namespace
