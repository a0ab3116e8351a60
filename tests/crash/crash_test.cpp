// Power cuts at every moment of a whole run: each run is recorded once through the file calls'
// seam (recording_calls.h), every state that a power cut after any recorded call can leave is
// built from the record (crash_states.h), laid out as real files and judged, and the program is
// run again there as the user would run it. No state loses the user's data, and no run there
// makes anything worse.
//
// The model, conservative, of a Linux file system such as ext4 (ext4_model in crash_states.h):
// - A write is durable once its file has been flushed (fsync) after it. Writes that are not yet
//   durable may all be lost together, or one of them alone, or one of them torn at the 4 KiB
//   block of the file at or below its middle, one side kept and the other lost. A lost write, or
//   the lost side of a torn one, leaves what was there before (zeros where the file had not
//   reached), and a file no longer than the writes that were kept made it.
// - A name (a creation under a name, a link, a rename, a removal) is durable once its folder has
//   been flushed after it, and only then: not when the new file itself is flushed (ext4 would
//   commit its name with it; the model does not count on that). A move into the trash is durable
//   once both folders are flushed, which the record never sees (GIO flushes neither). Names that
//   are not yet durable may be lost, keeping their order: the first some of them are kept (none,
//   one, ..., all) and the rest lost. A rename is never half done.
// - Writes and names are lost independently: each choice of names goes with each choice of writes.
// - A flush covers what had been recorded when it began.
// GIO's move to the trash is modelled as the one rename it is (recording_calls.h): its .trashinfo
// file is left out.
//
// The judge, on each state (and again after the run there):
// - The user's data is whole where the user can find it, under the input's name, the output's or
//   in the trash: for an encryption the plain bytes or the encrypted bytes that the format makes
//   of them (compared byte for byte with the test's own encryption); for a decryption the
//   encrypted bytes alone, since a decryption cannot be proven right (which is why its input goes
//   to the trash). The README's leftovers (a ~kezmor-*.tmp output, an empty claim, a
//   ~kezmor-*.del) are incomplete, empty or zeros by its own words, and do not count.
// - No output under its final name is incomplete: it holds the whole output, or nothing (an empty
//   claim, which the README tells of).
// - Nothing else is in the folder but those leftovers, and a ~kezmor-*.del holds zeros alone.
// Then the program runs again on the input's name if it is there, otherwise on the output's, with
// the same password, and the judge must find the same afterwards.

#include <gmock/gmock.h>
#include <stdio.h>  // RENAME_NOREPLACE
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "crash_judge.h"
#include "crash_states.h"
#include "laid_out_state.h"
#include "program_fixture.h"
#include "record.h"

namespace {

namespace fs = std::filesystem;

struct RunRow {
    const char* name;
    bool decrypt;
    const char* refuse;  // what the medium lacks, as the recording program takes it
    std::size_t size;    // of the plain file
    // How the output gets its name: a link of the unnamed file, a no-replace rename of the named
    // temporary file, or a rename over a claim (flags 0, after the claim's creation).
    enum class Named { by_link, by_rename, over_claim } named;
};

void PrintTo(const RunRow& row, std::ostream* out) {
    *out << row.name;
}

// One part, a wipe of one block and its tail.
constexpr std::size_t small = 70001;
// Enough for the copy in parts (4 MiB a part at least) wherever two processors can be had.
constexpr std::size_t in_parts = (16u << 20) + 4099;
constexpr const char* no_unnamed_files = "unnamed-files";
constexpr const char* fuse_like = "unnamed-files,no-replace-rename";

struct Recording {
    Record record;
    Before before;
};

class CrashStates : public ProgramTest {
  protected:
    // Runs the row's whole run on C:\DOCS through the recording program.
    Recording record(const RunRow& row) {
        plain_ = sample(row.size);
        secret_ = encrypted(plain_, "secret1", "txt");
        decrypt_ = row.decrypt;
        judge_ = std::make_unique<CrashJudge>(plain_, secret_, decrypt_);
        const std::string input = std::string("Docs/") + (row.decrypt ? secret_name : plain_name);
        const auto input_path = drive.write(input, row.decrypt ? secret_ : plain_);
        fs::permissions(input_path, fs::perms::owner_read | fs::perms::owner_write);
        Recording recording;
        struct stat folder {};
        struct stat file {};
        stat(input_path.parent_path().c_str(), &folder);
        stat(input_path.c_str(), &file);
        recording.before.folder = {folder.st_dev, folder.st_ino};
        recording.before.files.push_back({{file.st_dev, file.st_ino},
                                          input_path.filename().string(),
                                          row.decrypt ? secret_ : plain_});
        ProgramOptions options;
        options.env["KEZMOR_RECORD"] = (work_.path() / "record").string();
        options.env["KEZMOR_REFUSE"] = row.refuse;
        const auto run =
            run_program(bin_dir() + "/kezmor-recording", {"-"},
                        started() + "click 1000\nchoose C:\\DOCS\\" +
                            input_path.filename().string() + "\nanswer yes\nanswer ok\nclose\n",
                        in_this_drive(options));
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(run.events("box"), testing::Contains(testing::HasSubstr("\"text\":\"Done.\"")))
            << run.all();
        recording.record = read_record((work_.path() / "record").string());
        return recording;
    }

    // The program run again in the state at root, on the input's name if it is there, otherwise on
    // the output's: a whole run, or the refusal of an output name that is taken.
    std::string run_again(const fs::path& root, Verdict::Again& again) const {
        const fs::path docs = root / "Docs";
        const auto [chosen, taken] = judge_->again_in(root);
        if (chosen.empty()) {
            return "";
        }
        again = taken ? Verdict::Again::refused : Verdict::Again::whole;
        ProgramOptions options;
        options.env["KEZMOR_DRIVE_C"] = drive.path().string();
        options.env["HOME"] = (root / "home").string();
        options.env["XDG_DATA_HOME"] = (root / "home/data").string();
        const auto run =
            run_program(bin_dir() + "/kezmor-scripted", {"-"},
                        started() + "click 1000\nchoose " + on_drive_z(docs / chosen) + "\n" +
                            (taken ? "answer ok\n" : "answer yes\nanswer ok\n") + "close\n",
                        options);
        const std::string told = taken ? "already exists" : "\"text\":\"Done.\"";
        if (run.status != 0 || run.all().find(told) == std::string::npos) {
            return "the run again on " + chosen + " did not go as expected:\n" + run.all();
        }
        const std::string why = (*judge_)(root, chosen == plain_name);
        return why.empty() ? "" : "after the run again on " + chosen + ": " + why;
    }

    // Lays out and judges every state, side by side, each in a folder of its own; with
    // `again`, the program then runs in each.
    std::vector<Verdict> explore(const std::vector<CrashState>& states, const Recording& recording,
                                 bool again) const {
        std::vector<Verdict> verdicts(states.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next++) < states.size();) {
                const fs::path root = work_.path() / ("state-" + std::to_string(i));
                try {
                    lay_out(states[i], recording.record, recording.before, root);
                    verdicts[i].why = (*judge_)(root, !decrypt_);
                    if (verdicts[i].why.empty() && again) {
                        verdicts[i].why = run_again(root, verdicts[i].again);
                    }
                } catch (const std::exception& error) {
                    verdicts[i].why = error.what();
                }
                std::error_code ignored;
                fs::remove_all(root, ignored);
            }
        };
        const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < workers; ++w) {
            threads.emplace_back(work);
        }
        for (auto& thread : threads) {
            thread.join();
        }
        return verdicts;
    }

    TempFolder work_;
    std::string plain_;
    std::string secret_;
    bool decrypt_ = false;
    std::unique_ptr<CrashJudge> judge_;
};

class WholeRun : public CrashStates, public testing::WithParamInterface<RunRow> {};

// The call that gives the output its name, as the row's medium makes it.
bool names_output(const RunRow& row, const Record& record) {
    const std::string output = row.decrypt ? plain_name : secret_name;
    using Kind = RecordedCall::Kind;
    bool claimed = false;
    for (const auto& call : record.calls) {
        claimed = claimed || (call.kind == Kind::create && call.name == output);
        const bool found =
            row.named == RunRow::Named::by_link
                ? call.kind == Kind::link && call.name == output
                : call.kind == Kind::rename && call.to_name == output &&
                      (row.named == RunRow::Named::by_rename ? call.flags == RENAME_NOREPLACE
                                                             : claimed && call.flags == 0);
        if (found) {
            return true;
        }
    }
    return false;
}

TEST_P(WholeRun, NoPowerCutLosesTheDataAndARunAfterItMakesNothingWorse) {
    const RunRow& row = GetParam();
    const Recording recording = record(row);
    ASSERT_FALSE(recording.record.calls.empty());
    EXPECT_TRUE(names_output(row, recording.record)) << "the output is named as the row says";
    std::vector<CrashState> states;
    try {
        states = crash_states(recording.record, recording.before);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    const auto verdicts = explore(states, recording, true);
    expect_none_wanting(row.name, recording.record.calls.size(), states, verdicts);
}

const RunRow rows[] = {
    {"encryption_unnamed", false, "", small, RunRow::Named::by_link},
    {"encryption_named", false, no_unnamed_files, small, RunRow::Named::by_rename},
    {"encryption_over_a_claim", false, fuse_like, small, RunRow::Named::over_claim},
    {"decryption_unnamed", true, "", small, RunRow::Named::by_link},
    {"decryption_named", true, no_unnamed_files, small, RunRow::Named::by_rename},
    {"decryption_over_a_claim", true, fuse_like, small, RunRow::Named::over_claim},
    {"encryption_in_parts", false, "", in_parts, RunRow::Named::by_link},
    {"decryption_in_parts", true, "", in_parts, RunRow::Named::by_link},
};

INSTANTIATE_TEST_SUITE_P(Runs, WholeRun, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<RunRow>& row) {
                             return std::string(row.param.name);
                         });

// The judge can fail: without the flush of the output's folder after its link, a power cut can
// keep the wipe of the input and lose the output's name. (A decryption, whose input goes to the
// trash and is not wiped, loses nothing so: the model lets it lose the output's name alone.)
class WithoutTheFolderFlush : public CrashStates, public testing::WithParamInterface<RunRow> {};

TEST_P(WithoutTheFolderFlush, PowerCutsLoseTheData) {
    Recording recording = record(GetParam());
    auto& calls = recording.record.calls;
    const auto link = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& call) {
        return call.kind == RecordedCall::Kind::link;
    });
    const auto flush = std::find_if(link, calls.end(), [&](const RecordedCall& call) {
        return call.kind == RecordedCall::Kind::flush && call.file == recording.before.folder;
    });
    ASSERT_TRUE(flush != calls.end()) << "the record holds the folder's flush after the link";
    // The calls after it are counted as if it had never been.
    const auto dropped = static_cast<std::size_t>(flush - calls.begin());
    calls.erase(flush);
    for (auto& call : calls) {
        if (call.kind == RecordedCall::Kind::flush && call.covers > dropped) {
            --call.covers;
        }
    }
    const auto states = crash_states(recording.record, recording.before);
    const auto verdicts = explore(states, recording, false);
    std::cout << GetParam().name << " without the folder's flush: " << states.size() << " states, "
              << failing(verdicts) << " losing data\n";
    EXPECT_GT(failing(verdicts), 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, WithoutTheFolderFlush, testing::Values(rows[0], rows[6]),
                         [](const testing::TestParamInfo<RunRow>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
