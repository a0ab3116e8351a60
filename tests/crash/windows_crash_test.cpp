// Power cuts at every moment of whole runs of the Windows program under Wine, as crash_test.cpp
// has them for the Linux program: each run is recorded once through the Windows file calls' seam
// (kezmor-recording.exe, tests/windows/recording_windows_calls.h), every state that a power cut
// after any recorded call can leave on NTFS is built from the record (crash_states.h), laid out as
// real files and judged as on Linux (crash_judge.h), and the program is run again there as the
// user would run it. No state loses the user's data, and no run there makes anything worse.
//
// The model, conservative, of NTFS (ntfs_model in crash_states.h). What it shares with the Linux
// model: a write is durable once its file has been flushed (FlushFileBuffers) after it, and writes
// not yet durable are lost together, one alone, or one torn at a 4 KiB block; a flush of the
// folder makes its names durable; names not yet durable may be lost, keeping their order; a flush
// covers what had been recorded when it began. What is NTFS's own:
// - NTFS logs each change of a name, in order, in one log for the volume, and a flush of a file
//   commits that log: the README (On Windows) promises that the flush of the output after its
//   rename makes its new name durable. The model takes the narrowest reading of it: a flush of a
//   file makes durable that file's own last name before the flush began (its creation, its
//   rename, its removal) and, since the log is committed in its order, every name logged before
//   that one; the flush of a file with no such name (the wipe's flush of the input, before its
//   removal) makes no name durable. Without that rule the run's names would be durable only
//   through the folder's flush, which Windows does not let every program make (FAT, or a folder
//   the user may not write): the rule is the README's promise, and the test holds the program to
//   no more than it.
// - NTFS logs a file's size but not its data: a lost write (or the lost side of a torn one) that
//   made the file longer may still leave that length, zeros where its bytes were (NTFS reads what
//   was never written as zeros).
// - A removal through the delete disposition happens when the last handle on the file closes,
//   and is recorded there; the move to the Recycle Bin is recorded as the one rename into the
//   bin's folder that it is, and nothing flushes it. An access list given is no change of bytes
//   or names: it is not recorded.
// Files are known by the volume serial and the file index that Windows gives (Wine: the host
// file's inode as the index, and for drive C: a serial of its own, the same for every file of
// the drive; the test takes it from the record's first named folder, whose index it checks).
//
// The cost: Wine starts once for a run's record and once for the runs again in its states. The
// program carries on after each run, so one session makes a Select File in each state, laid out
// side by side on drive C: (C:\S<n>\Docs, with its Recycle Bin in
// C:\S<n>\home\data\Trash\files, where the recording program puts each input's bin); the judge
// looks at each state before and after. A run in parts leaves hundreds of states of 16 MiB
// files: every one is judged by its laid-out bytes, and the program is run again in a sample
// spread over them that holds a whole run and a refusal of the taken output name at least.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "crash_judge.h"
#include "crash_states.h"
#include "json_text.h"
#include "laid_out_state.h"
#include "program_fixture.h"
#include "record.h"

namespace {

namespace fs = std::filesystem;

struct WindowsRunRow {
    const char* name;
    bool decrypt;
    std::size_t size;    // of the plain file
    std::size_t sample;  // the states run again, at most, spread over all (0: every one)
};

void PrintTo(const WindowsRunRow& row, std::ostream* out) {
    *out << row.name;
}

struct Recording {
    Record record;
    Before before;
};

class WindowsCrashStates : public ProgramTest {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's crash states: KEZMOR_WINDOWS_PROGRAM names "
                            "kezmor-failing.exe, beside which kezmor-recording.exe is";
        }
    }

    // The recording program in a Wine prefix of its own whose drive C: is the test's.
    ProgramRun run_recording(const std::string& script, const fs::path& record) const {
        const std::string program =
            (fs::path(windows_program()).parent_path() / "kezmor-recording.exe").string();
        ProgramOptions options;
        options.env["KEZMOR_RECORD"] = on_drive_z(record);
        return run_program(std::string(KEZMOR_SOURCE_DIR) + "/scripts/wine-run",
                           {"--drive-c", drive.path().string(), program, "-"}, script, options);
    }

    // Runs the row's whole run on C:\DOCS through the recording program.
    Recording record(const WindowsRunRow& row) {
        const std::string plain = sample(row.size);
        const std::string secret = encrypted(plain, "secret1", "txt");
        judge_ = std::make_unique<CrashJudge>(plain, secret, row.decrypt);
        const char* input = row.decrypt ? secret_name : plain_name;
        const auto input_path =
            drive.write(std::string("Docs/") + input, row.decrypt ? secret : plain);
        fs::create_directories(drive.path() / "home/data/Trash/files");
        struct stat folder {};
        struct stat file {};
        stat(input_path.parent_path().c_str(), &folder);
        stat(input_path.c_str(), &file);
        const auto run = run_recording(started() + "click 1000\nchoose C:\\DOCS\\" + input +
                                           "\nanswer yes\nanswer ok\nclose\n",
                                       work_.path() / "record");
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(run.events("box"), testing::Contains(testing::HasSubstr("\"text\":\"Done.\"")))
            << run.all();
        Recording recording;
        recording.record = read_record((work_.path() / "record").string());
        std::uint64_t serial = 0;
        for (const auto& call : recording.record.calls) {
            if (call.kind == RecordedCall::Kind::create) {
                EXPECT_EQ(call.folder.inode, folder.st_ino) << "the index of C:\\DOCS";
                serial = call.folder.device;
                break;
            }
        }
        EXPECT_NE(serial, 0u) << "the record names the output in C:\\DOCS";
        recording.before.folder = {serial, folder.st_ino};
        recording.before.files.push_back(
            {{serial, file.st_ino}, input, row.decrypt ? secret : plain});
        return recording;
    }

    static fs::path root_of(std::size_t i) { return fs::path("S" + std::to_string(i)); }

    // Lays out every state on the drive and judges it; with `again`, the program then runs in
    // each state that passed (or in a sample of about `sample` of them, spread over all), all in
    // one session, and the judge looks again.
    std::vector<Verdict> explore(const std::vector<CrashState>& states, const Recording& recording,
                                 bool again, std::size_t sample = 0) const {
        const std::size_t stride =
            sample == 0 ? 1 : std::max<std::size_t>(1, (states.size() + sample - 1) / sample);
        std::vector<Verdict> verdicts(states.size());
        std::string script = started();
        std::vector<std::size_t> rerun;
        std::vector<std::string> chosen_in(states.size());
        bool whole_sampled = false;
        bool refusal_sampled = false;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const fs::path root = drive.path() / root_of(i);
            try {
                lay_out(states[i], recording.record, recording.before, root);
                verdicts[i].why = (*judge_)(root, !judge_->decrypt());
            } catch (const std::exception& error) {
                verdicts[i].why = error.what();
            }
            const auto [chosen, taken] = judge_->again_in(root);
            // The sample holds the first run of each kind (a whole run, a refusal) as well.
            const bool sampled = i % stride == 0 || !(taken ? refusal_sampled : whole_sampled);
            if (!again || !verdicts[i].why.empty() || chosen.empty() || !sampled) {
                std::error_code ignored;
                fs::remove_all(root, ignored);
                continue;
            }
            verdicts[i].again = taken ? Verdict::Again::refused : Verdict::Again::whole;
            (taken ? refusal_sampled : whole_sampled) = true;
            script += "click 1000\nchoose C:\\" + root_of(i).string() + "\\DOCS\\" + chosen + "\n" +
                      (taken ? "answer ok\n" : "answer yes\nanswer ok\n");
            rerun.push_back(i);
            chosen_in[i] = chosen;
        }
        if (!rerun.empty()) {
            const auto run = run_recording(script + "close\n", work_.path() / "record-again");
            const auto boxes = run.events("box");
            // The disclaimer first; then each whole run asks and says "Done.", and each refusal
            // says that the name exists.
            std::size_t box = 1;
            for (const std::size_t i : rerun) {
                const bool whole = verdicts[i].again == Verdict::Again::whole;
                box += whole ? 2 : 1;
                const std::string text =
                    box <= boxes.size() ? json_text(boxes[box - 1], "text").value_or("") : "";
                const bool told =
                    whole ? text == "Done." : text.find("already exists") != std::string::npos;
                if (run.status != 0 || !told) {
                    verdicts[i].why = "the run again did not go as expected:\n" + run.all();
                    continue;
                }
                const std::string why =
                    (*judge_)(drive.path() / root_of(i), chosen_in[i] == plain_name);
                if (!why.empty()) {
                    verdicts[i].why = "after the run again: " + why;
                }
            }
        }
        for (std::size_t i = 0; i < states.size(); ++i) {
            std::error_code ignored;
            fs::remove_all(drive.path() / root_of(i), ignored);
        }
        return verdicts;
    }

    TempFolder work_;
    std::unique_ptr<CrashJudge> judge_;
};

// The record holds what the README says of a run: the output renamed to its name without
// replacing anything, and the input removed (an encryption's) or moved to the Recycle Bin.
bool as_the_readme_says(const WindowsRunRow& row, const Record& record) {
    using Kind = RecordedCall::Kind;
    const std::string input = row.decrypt ? secret_name : plain_name;
    const std::string output = row.decrypt ? plain_name : secret_name;
    bool named = false;
    bool gone = false;
    for (const auto& call : record.calls) {
        named = named || (call.kind == Kind::rename && call.to_name == output &&
                          call.flags == no_replace && call.name.rfind("~kezmor-", 0) == 0);
        gone = gone || (call.kind == (row.decrypt ? Kind::trash : Kind::remove) &&
                        call.name == input && named);
    }
    return named && gone;
}

class WindowsWholeRun : public WindowsCrashStates,
                        public testing::WithParamInterface<WindowsRunRow> {};

TEST_P(WindowsWholeRun, NoPowerCutLosesTheDataAndARunAfterItMakesNothingWorse) {
    const WindowsRunRow& row = GetParam();
    const Recording recording = record(row);
    ASSERT_FALSE(recording.record.calls.empty());
    EXPECT_TRUE(as_the_readme_says(row, recording.record));
    std::vector<CrashState> states;
    try {
        states = crash_states(recording.record, recording.before, ntfs_model);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    const auto verdicts = explore(states, recording, true, row.sample);
    expect_none_wanting(row.name, recording.record.calls.size(), states, verdicts);
}

// One part, a wipe of one block and its tail.
constexpr std::size_t small = 70001;
// Enough for the copy in parts (4 MiB a part at least) wherever two processors can be had.
constexpr std::size_t in_parts = (16u << 20) + 4099;

const WindowsRunRow rows[] = {
    {"encryption", false, small, 0},
    {"decryption", true, small, 0},
    {"encryption_in_parts", false, in_parts, 24},
    {"decryption_in_parts", true, in_parts, 24},
};

INSTANTIATE_TEST_SUITE_P(Runs, WindowsWholeRun, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<WindowsRunRow>& row) {
                             return std::string(row.param.name);
                         });

// The judge can fail. Without the flush of the output before its rename, a power cut can keep the
// name and lose the bytes: an output under its final name that is incomplete (the flush after the
// rename still saves the data, so the input is whole). Without any flush of the output, the wipe
// of the input can be kept while the output's bytes are lost: the data is nowhere whole.
struct DroppedFlushRow {
    const char* name;
    bool every_flush;   // of the output, or only the last one before its rename
    const char* found;  // what the judge finds in some state
};

void PrintTo(const DroppedFlushRow& row, std::ostream* out) {
    *out << row.name;
}

class WindowsWithoutTheOutputsFlush : public WindowsCrashStates,
                                      public testing::WithParamInterface<DroppedFlushRow> {};

TEST_P(WindowsWithoutTheOutputsFlush, PowerCutsLeaveStatesThatTheJudgeRefuses) {
    const DroppedFlushRow& row = GetParam();
    Recording recording = record(rows[0]);
    auto& calls = recording.record.calls;
    using Kind = RecordedCall::Kind;
    const auto created = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& call) {
        return call.kind == Kind::create && call.name.rfind("~kezmor-", 0) == 0;
    });
    ASSERT_TRUE(created != calls.end()) << "the record holds the output's creation";
    const FileKey output = created->file;
    const auto renamed = std::find_if(created, calls.end(), [&](const RecordedCall& call) {
        return call.kind == Kind::rename && call.name == created->name;
    });
    ASSERT_TRUE(renamed != calls.end()) << "the record holds the output's rename";
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const bool before_rename = i < static_cast<std::size_t>(renamed - calls.begin());
        if (calls[i].kind == Kind::flush && calls[i].file == output &&
            (row.every_flush || before_rename)) {
            if (!row.every_flush) {
                dropped.clear();  // the last one before the rename alone
            }
            dropped.push_back(i);
        }
    }
    ASSERT_FALSE(dropped.empty()) << "the record holds the output's flush before its rename";
    // The calls after each are counted as if it had never been.
    for (auto at = dropped.rbegin(); at != dropped.rend(); ++at) {
        calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(*at));
        for (auto& call : calls) {
            if (call.kind == Kind::flush && call.covers > *at) {
                --call.covers;
            }
        }
    }
    const auto states = crash_states(recording.record, recording.before, ntfs_model);
    const auto verdicts = explore(states, recording, false);
    std::cout << row.name << ": " << states.size() << " states, " << failing(verdicts)
              << " failing\n";
    EXPECT_THAT(verdicts,
                testing::Contains(testing::Field(&Verdict::why, testing::HasSubstr(row.found))));
}

const DroppedFlushRow dropped_flushes[] = {
    {"the_flush_before_the_rename", false, "is incomplete"},
    {"every_flush_of_the_output", true, "the user's data is nowhere whole"},
};

INSTANTIATE_TEST_SUITE_P(Encryption, WindowsWithoutTheOutputsFlush,
                         testing::ValuesIn(dropped_flushes),
                         [](const testing::TestParamInfo<DroppedFlushRow>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
