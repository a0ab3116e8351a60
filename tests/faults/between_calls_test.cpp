// Another program acts between two of a run's file calls: it saves a file under the input's name,
// rewrites bytes the run has just written or read, swaps a file between its look and its open.
// Whatever it does, the run works on nothing but what it read and wrote, and says what happened.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "drive_c.h"
#include "failing_calls.h"
#include "json_text.h"
#include "key_file.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

// What a run leaves in C:\DOCS.
enum class Left {
    input_alone,           // the input as it was (or as the other program left it), nothing else
    output_alone,          // the output as it must be, the input gone
    output_and_input,      // the output as it must be, the input where it was
    output_trashed_other,  // the decrypted output; the trash holds what the other program saved
};

struct Row {
    const char* what;
    bool decrypt;
    const char* before;   // the call that the other program acts just before: CALL:FILE[@BYTE]:N
    std::string command;  // what it does, a shell command run in C:\DOCS
    const char* failing;  // a call that fails meanwhile, CALL:FILE:N:ERRNO, or ""
    const char* answers;  // the script's lines after the choice
    std::string told;     // a piece of a box that the run shows
    Left left;
};

// Overwrites byte `at` of the run's temporary output with 0x01, a byte no header holds.
std::string poke_temporary(int at) {
    return "printf '\\001' | dd of=\"$(ls ~kezmor-*.tmp)\" bs=1 seek=" + std::to_string(at) +
           " conv=notrunc 2>/dev/null";
}

class BetweenCalls : public ProgramTest {
  protected:
    ProgramRun run_with(const Row& row) const {
        ProgramOptions options;
        options.env["KEZMOR_BEFORE_CALL"] = row.before;
        options.env["KEZMOR_BEFORE_RUN"] = "cd '" + host("Docs") + "' && " + row.command;
        if (*row.failing) {
            options.env["KEZMOR_FAIL_CALL"] = row.failing;
        }
        const std::string chosen = row.decrypt ? "C:\\DOCS\\DATA.TX!" : "C:\\DOCS\\DATA.TXT";
        return run_program(bin_dir() + "/kezmor-failing", {"-"},
                           started() + "click 1000\nchoose " + chosen + "\n" + row.answers,
                           in_this_drive(options));
    }
};

constexpr const char* refused = "answer ok\nclose\n";
constexpr const char* confirmed_then_refused = "answer yes\nanswer ok\nclose\n";
constexpr const char* confirmed_done_then_told = "answer yes\nanswer ok\nanswer ok\nclose\n";
// A named temporary output, where the other program can reach it.
constexpr const char* no_unnamed_files = "openat:output:1:95";

TEST_F(BetweenCalls, WhatAnotherProgramDoesIsSeenAndTold) {
    std::vector<Row> rows = {
        {"a file saved under the name just before the trash move", true, "trash:input:1",
         "printf 'saved meanwhile' >new && mv new DATA.TX!", "", confirmed_done_then_told,
         "Another file was given the name C:\\DOCS\\DATA.TX! just before Kezmor moved the "
         "encrypted file to the trash, and it went to the trash in its place: it can be restored "
         "from there.",
         Left::output_trashed_other},
        {"the input swapped between the look and the open", false, "openat:input:1",
         "printf 'another file' >new && mv new DATA.TXT", "", refused,
         "Input file could not be opened for reading. (ref 20)", Left::input_alone},
        {"the input swapped for a pipe between the look and the open", false, "openat:input:1",
         "rm DATA.TXT && mkfifo DATA.TXT", "", refused, "is a named pipe, not an ordinary file",
         Left::input_alone},
        {"the body changed during the password check", true, "pread:input@20:1",
         "printf 'XXXX' | dd of=DATA.TX! bs=1 seek=24 conv=notrunc 2>/dev/null", "",
         confirmed_then_refused,
         "C:\\DOCS\\DATA.TX! changed while Kezmor was working on it, so its output was not kept.",
         Left::input_alone},
        // Where the password is checked before the copy, in a pass of its own: a folder that
        // takes no unnamed files, or an input that cannot be opened again for the copy.
        {"the body changed during the password check before the copy", true, "pread:input@20:1",
         "printf 'XXXX' | dd of=DATA.TX! bs=1 seek=24 conv=notrunc 2>/dev/null", no_unnamed_files,
         confirmed_then_refused,
         "C:\\DOCS\\DATA.TX! changed while Kezmor was working on it, so its output was not kept.",
         Left::input_alone},
        {"the body changed during the check of an input not opened again", true, "pread:input@20:1",
         "printf 'XXXX' | dd of=DATA.TX! bs=1 seek=24 conv=notrunc 2>/dev/null",
         "openat:input:2:24", confirmed_then_refused, "changed while Kezmor was working on it",
         Left::input_alone},
        {"more bytes in the decrypted output than were written", true, "pread:output:1",
         "printf 'more' >>\"$(ls ~kezmor-*.tmp)\"", no_unnamed_files, confirmed_then_refused,
         "its bytes are not the ones written", Left::input_alone},
        {"the temporary output is its owner's alone from its creation", false, "pwrite:output:1",
         "stat -c %a ~kezmor-*.tmp >../mode", no_unnamed_files, "answer yes\nanswer ok\nclose\n",
         "Done.", Left::output_alone},
    };
    // Every byte of the header read back is compared with the one written.
    for (int at = 0; at < 20; ++at) {
        rows.push_back({"a header byte changed before the proof", false, "pread:output@0:1",
                        poke_temporary(at), no_unnamed_files, confirmed_then_refused,
                        "could not be written", Left::input_alone});
    }
    const std::string plain = sample(5000);
    const std::string secret = encrypted(plain, "secret1", "txt");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << row.what << " (row " << i << ")");
        fs::remove_all(drive.path() / "Docs");
        fs::remove_all(home.path() / "data");
        const std::string input = row.decrypt ? "Docs/DATA.TX!" : "Docs/DATA.TXT";
        const std::string output = row.decrypt ? "Docs/DATA.txt" : "Docs/DATA.TX!";
        drive.write(input, row.decrypt ? secret : plain);
        fs::permissions(host(input), fs::perms(0644));
        const std::string before = drive.read(input);
        const auto run = run_with(row);
        EXPECT_EQ(run.status, 0) << run.all();
        bool told = false;
        for (const auto& box : run.events("box")) {
            told = told || json_text(box, "text").value_or("").find(row.told) != std::string::npos;
        }
        EXPECT_TRUE(told) << run.all();
        const auto names = names_in("Docs");
        switch (row.left) {
            case Left::input_alone:
                EXPECT_EQ(names, std::vector<std::string>{input.substr(5)});
                break;
            case Left::output_alone:
                EXPECT_EQ(names, std::vector<std::string>{output.substr(5)});
                EXPECT_TRUE(drive.read(output) == secret);
                break;
            case Left::output_and_input:
                EXPECT_EQ(names.size(), 2u);
                EXPECT_TRUE(drive.read(input) == before);
                break;
            case Left::output_trashed_other: {
                EXPECT_EQ(names, std::vector<std::string>{output.substr(5)});
                EXPECT_TRUE(drive.read(output) == plain);
                std::ifstream trashed(home.path() / "data/Trash/files/DATA.TX!");
                std::string content;
                std::getline(trashed, content);
                EXPECT_EQ(content, "saved meanwhile");
                break;
            }
        }
    }
    std::ifstream mode(drive.path() / "mode");
    std::string bits;
    mode >> bits;
    EXPECT_EQ(bits, "600") << "the output gets the input's access only once it is proven";
}

// The key file is looked at and then opened: whatever takes its name in between is not loaded.
class KeyFileSwapped : public DriveCTest {};

TEST_F(KeyFileSwapped, BetweenTheLookAndTheOpenNothingElseIsLoaded) {
    const std::string key = host("KEZMOR\\KEZMOR.DTA");
    const struct {
        const char* what;
        std::function<void()> swap;
    } swaps[] = {
        {"another file of the key file's size",
         [&] {
             fs::rename(key, key + ".old");  // kept, so that its inode is not handed on
             std::ofstream(key, std::ios::binary) << std::string(1000, 'k');
         }},
        {"a named pipe",
         [&] {
             fs::remove(key);
             ASSERT_EQ(mkfifo(key.c_str(), 0600), 0);
         }},
    };
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap.what);
        fs::remove(key);
        std::ofstream(key, std::ios::binary) << installed_key_file();
        FailingCalls calls;
        calls.before({"openat", "key", 1}, swap.swap);
        EXPECT_NE(load_hugekey(), 1) << "the file opened is not the file looked at";
        EXPECT_EQ(calls.count("pread"), 0) << "nothing read from it";
    }
}

}  // namespace
