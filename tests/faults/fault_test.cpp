// Faults and hostile input: whatever happens, no run loses both the input and the output, and
// nothing but the chosen input and its derived output is ever touched.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "expect_box.h"
#include "json_text.h"
#include "other_user.h"
#include "program_fixture.h"
#include "shred.h"

namespace {

using testing::HasSubstr;

// This is compared with whole transcript lines, so key order and spacing count. Several tests
// assert that the line is absent; if the format changes without this text, those would pass
// without proving anything.
constexpr const char* done_box =
    R"({"event":"box","owner":"main","caption":"kezmor","style":0,"text":"Done.","answer":1})";

// The answers are for the report, then for the one box that follows it, be it "Done." or a
// failure, and then the program is closed. The same script serves a decryption, which asks in the
// same order.
std::string encrypt_script(const std::string& windows_path) {
    return ProgramTest::started() + "click 1000\nchoose " + windows_path +
           "\nanswer yes\nanswer ok\nclose\n";
}

// The search looks for the piece anywhere in a box's text, so a test can name just the part that
// matters. A box without a text counts as empty and matches nothing but an empty piece.
bool has_box_with(const ProgramRun& run, const std::string& piece) {
    for (const auto& box : run.events("box")) {
        if (json_text(box, "text").value_or("").find(piece) != std::string::npos) {
            return true;
        }
    }
    return false;
}

using FullDisk = ProgramTest;

TEST_F(FullDisk, AnOutputThatCannotBeWrittenToTheEndLeavesNothingBehind) {
    drive.write("Docs/BIG.BIN", sample(300000));
    // The snapshot is taken after the input is in place, so comparing it afterwards covers the
    // input and the absence of any new name at once.
    const auto before = snapshot();
    ProgramOptions limited;
    // The input is 300000 bytes, so its output has to pass 200000 on the way and the write fails
    // partway, not at the first byte.
    limited.file_size_limit = 200000;
    // The call needs this-> because the variable being declared is also named run and hides the
    // method.
    const auto run = this->run(encrypt_script("C:\\DOCS\\BIG.BIN"), limited);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(has_box_with(run, "could not be written")) << run.all();
    EXPECT_TRUE(has_box_with(run, "File too large")) << run.all();
    EXPECT_THAT(run.transcript, testing::Not(testing::Contains(done_box)));
    EXPECT_TRUE(snapshot() == before) << "no output under any name, the input unchanged";
}

TEST_F(FullDisk, ASmallFileSystemThatFillsUpLeavesNothingBehind) {
    std::filesystem::create_directories(host("Small"));
    // Mounting needs root, and is tried only then. The size of 512k is 524288 bytes: the input's
    // 300000 fit, but an output of about the same size beside it does not. The mount has to come
    // before the file is written, or it would cover the file.
    if (geteuid() != 0 || mount("tmpfs", host("Small").c_str(), "tmpfs", 0, "size=512k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    drive.write("Small/NOTES.TXT", sample(300000));
    const auto before = snapshot();
    const auto run = this->run(encrypt_script("C:\\SMALL\\NOTES.TXT"));
    // The folder's content vanishes with the unmount, so the second snapshot must come first. The
    // unmount in turn comes before the checks, so the folder can be removed again with the drive.
    const auto after = snapshot();
    umount(host("Small").c_str());
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(has_box_with(run, "No space left on device")) << run.all();
    EXPECT_THAT(run.transcript, testing::Not(testing::Contains(done_box)));
    EXPECT_TRUE(after == before);
}

using ShredFault = ProgramTest;
using ShredFaultDeathTest = ShredFault;

TEST_F(ShredFaultDeathTest, AnOverwriteThatFailsIsReportedAndTheFileStays) {
    // Forked, not started again: a test started again in the child would make a drive of its own
    // that the child, ending early, never removes.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The path is set in this process because the code under test runs in a fork of it and
    // inherits the environment; the variable is removed at the end so that later tests do not see
    // it.
    setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
    drive.write("DATA.BIN", sample(3 << 20));
    const auto shred_under_limit = [] {
        // By default this signal ends a process that writes past its file size limit. Ignored, it
        // lets the write fail with an error that the wipe can report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 1 MiB for a file of 3 MiB, so the wipe gets started and then breaks off. It
        // is set in the forked child alone; a lowered hard limit could not be raised again without
        // privilege.
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::HeldFile held;
        // Status 2 tells a file that could not be held from a wipe with the wrong result, which
        // gives 1. Leaving by _exit runs no destructors, so the child does not clean up the drive
        // its parent still uses.
        if (held.hold("C:\\DATA.BIN") != platform::HeldFile::Hold::held) {
            _exit(2);
        }
        // The wipe began and broke off at the limit.
        _exit(shred_file(held) == -2 ? 0 : 1);
    };
    EXPECT_EXIT(shred_under_limit(), testing::ExitedWithCode(0), "");
    // The wipe must neither cut the file short nor remove it: it still has its 3145728 bytes.
    EXPECT_EQ(std::filesystem::file_size(host("DATA.BIN")), 3u << 20);
    unsetenv("KEZMOR_DRIVE_C");
}

// Root is not stopped by permission bits, so these tests can run the program as another user.
// SetUp skips the whole test where that is not possible, and otherwise opens the way for that user
// into a drive made by root.
class Permissions : public ProgramTest {
  protected:
    Permissions() : ProgramTest(ForOtherUser{}) {}
    void SetUp() override {
        if (const std::string why_not = other_user_unavailable(); !why_not.empty()) {
            GTEST_SKIP() << why_not;
        }
        if (geteuid() == 0) {
            // The other user needs to pass through both folders to reach anything inside them;
            // 0755 allows reading and entering but no writing.
            chmod(drive.path().c_str(), 0755);
            chmod((drive.path() / "KEZMOR").c_str(), 0755);
        }
    }
    // The values are given by position, so a change in the order of the fields of ProgramOptions
    // has to be followed here.
    static ProgramOptions as_user() { return {{}, -1, other_user}; }
};

TEST_F(Permissions, AFolderThatCannotBeWrittenChangesNothing) {
    drive.write("Locked/PLAN.TXT", sample(5000));
    // The file itself is open to everyone, so the folder is the only obstacle: 0555 lets a user
    // list and enter it but not create a name in it.
    chmod(host("Locked\\PLAN.TXT").c_str(), 0666);
    chmod(host("Locked").c_str(), 0555);
    const auto before = snapshot();
    const auto run = this->run(encrypt_script("C:\\LOCKED\\PLAN.TXT"), as_user());
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"),
                testing::Contains(box_line(
                    "Error", 0x30, "Output file could not be opened fro writing. (ref 21)", 1)));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Permissions, ADecryptionInAFolderThatCannotBeWrittenChangesNothing) {
    drive.write("Locked/PLAN.TX!", encrypted(sample(5000), "secret1", "txt"));
    chmod(host("Locked").c_str(), 0555);
    const auto before = snapshot();
    const auto run = this->run(encrypt_script("C:\\LOCKED\\PLAN.TX!"), as_user());
    EXPECT_EQ(run.status, 0) << run.all();
    // A decryption tells the same refusal in a box with another caption, style and reference than
    // an encryption, so the two expectations cannot be shared.
    EXPECT_THAT(run.events("box"),
                testing::Contains(box_line(
                    "kezmor", 0, "output file could not be opened for writing. (ref 22)", 1)));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Permissions, TheOutputIsNeverOpenerThanTheInput) {
    for (mode_t mode : {0600u, 0640u, 0604u, 0644u}) {
        drive.write("Docs/SECRET.TXT", sample(3000));
        chmod(host("Docs\\SECRET.TXT").c_str(), mode);
        // The run is made as the test's own user, since a file of mode 0600 could not be read by
        // another one.
        const auto run = this->run(encrypt_script("C:\\DOCS\\SECRET.TXT"));
        ASSERT_EQ(run.status, 0) << run.all();
        struct stat info {};
        ASSERT_EQ(stat(host("Docs\\SECRET.TX!").c_str(), &info), 0);
        // The mask drops the file type bits. The check asks for the very same mode, so an output
        // that is more closed than its input fails as well.
        EXPECT_EQ(info.st_mode & 0777, mode);
        // A finished run has removed the input, so the next round writes it anew; its output's
        // name has to be free again, or the file would be refused.
        std::filesystem::remove(host("Docs\\SECRET.TX!"));
    }
}

// Kills a run of a large file at moments spread over it: afterwards the input is intact, or a
// complete, proven output has its name, and anything else left is a recognisable temporary file.
using Killed = ProgramTest;

TEST_F(Killed, AtAnyMomentNoRunLosesBothInputAndOutput) {
    const std::string plain = sample(24 << 20);
    const std::string expected = encrypted(plain, "secret1", "bin");
    const std::string script = encrypt_script("C:\\DOCS\\BIG.BIN");
    // The script lies in the drive's root, outside Docs, so clearing Docs between rounds leaves it
    // and the listing of names does not meet it.
    const auto script_file = drive.write("script.txt", script);
    const std::string output_path = host("Docs\\BIG.BI!");
    // Kills the run kill_after from its start, or from the moment its output has its name.
    const auto run_once = [&](std::chrono::microseconds kill_after, bool after_output) {
        // The run is started by hand here because the test needs the child's process id to kill it
        // at a chosen moment.
        const pid_t child = fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
            // A sanitizer build's leak scan at exit would stretch the run's end past the kills.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl((bin_dir() + "/kezmor-scripted").c_str(), "kezmor-scripted", script_file.c_str(),
                  nullptr);
            // This is reached only if the program could not be started; _exit keeps the child from
            // running on as a second copy of the test.
            _exit(127);
        }
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        // Once waitpid has collected the child, its number may be given to another process, so
        // from then on it must be neither killed nor waited for.
        bool ended = false;
        // The loop looks for the output's name every 200 microseconds and also stops when the
        // child has ended, so a run that never makes its output cannot hold the test forever.
        while (after_output && !std::filesystem::exists(output_path) && !ended) {
            ended = waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // A negative time means no kill: the run goes to its end and its length is returned. If
        // the child finishes during the sleep, it is still uncollected, so the signal cannot hit a
        // stranger.
        if (kill_after.count() >= 0 && !ended) {
            std::this_thread::sleep_for(kill_after);
            kill(child, SIGKILL);
        }
        if (!ended) {
            waitpid(child, &status, 0);
        }
        return std::chrono::steady_clock::now() - start;
    };
    // The shortest of three whole runs: on a busy machine one run can take several times as long,
    // and moments spread over that would all fall after the run's end.
    auto whole = std::chrono::microseconds::max();
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove_all(host("Docs"));
        drive.write("Docs/BIG.BIN", plain);
        whole = std::min(whole, std::chrono::duration_cast<std::chrono::microseconds>(
                                    run_once(std::chrono::microseconds(-1), false)));
        // This is fatal because the moments below are spread over the measured time, which means
        // nothing if a run did not complete.
        ASSERT_TRUE(drive.read("Docs/BIG.BI!") == expected) << "an uninterrupted run completes";
    }

    const std::regex temporary("~kezmor-[0-9a-f]{8}\\.tmp");
    // Moments spread over the run from its start, and moments during the wipe, which follows
    // the output taking its name.
    std::vector<std::pair<std::chrono::microseconds, bool>> moments;
    for (int i = 1; i <= 12; ++i) {
        // Twelve moments at thirteenths of the run leave out its very start and its end: a run of
        // 1300 ms is killed at 100, 200 and so on up to 1200 ms.
        moments.emplace_back(whole * i / 13, false);
    }
    for (int delay : {0, 1000, 3000, 8000, 20000, 50000}) {
        moments.emplace_back(std::chrono::microseconds(delay), true);
    }
    std::size_t outputs = 0;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        std::filesystem::remove_all(host("Docs"));
        drive.write("Docs/BIG.BIN", plain);
        run_once(moments[i].first, moments[i].second);
        // The output's name decides what is demanded. Once it is there, the input may be whole,
        // partly zeros or gone; until then every byte of the input has to be left.
        const bool output = std::filesystem::exists(output_path);
        if (output) {
            ++outputs;
            EXPECT_TRUE(drive.read("Docs/BIG.BI!") == expected)
                << "moment " << i << ": an output with its name is whole";
        } else {
            EXPECT_TRUE(drive.read("Docs/BIG.BIN") == plain)
                << "moment " << i << ": without an output the input is intact";
        }
        for (const auto& name : names_in("Docs")) {
            // The pattern has to match the whole name, so a temporary file is one with exactly
            // eight hexadecimal digits between its prefix and its ending.
            EXPECT_TRUE(name == "BIG.BIN" || name == "BIG.BI!" || std::regex_match(name, temporary))
                << "moment " << i << ": " << name;
        }
    }
    // There are 18 moments. If all of them found an output, the case without one would never have
    // been tried, and the test would say nothing about it.
    EXPECT_LT(outputs, moments.size()) << "some kills landed before the output was complete";
}

// The order against power loss, from the system calls themselves: the output is written, read
// back, flushed, renamed and its folder flushed before the first write to the input.
using Ordering = ProgramTest;

TEST_F(Ordering, TheInputIsFirstWrittenAfterTheOutputIsDurable) {
    const std::string strace = program_in_path("strace");
    if (strace.empty()) {
        GTEST_SKIP() << "strace is not installed";
    }
    drive.write("Docs/DATA.BIN", sample(2 << 20));
    const auto script = drive.write("script.txt", encrypt_script("C:\\DOCS\\DATA.BIN"));
    const std::string trace = (drive.path() / "trace.txt").string();
    ProgramOptions options;
    options.env["KEZMOR_DRIVE_C"] = drive.path().string();
    // The leak scan of a sanitizer build does not work under a tracer.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    // Following threads with -f puts the thread's number at the start of each line, which the
    // patterns for split flushes need. Only the listed calls are traced, so a new way of writing
    // or renaming has to be added here before the checks can see it.
    const auto traced = run_program(strace,
                                    {"-f", "-qq", "-e",
                                     "trace=openat,write,pwrite64,pread64,fsync,fdatasync,close,"
                                     "renameat2,rename,linkat,unlink",
                                     "-o", trace, bin_dir() + "/kezmor-scripted", script.string()},
                                    "", options);
    ASSERT_EQ(traced.status, 0) << traced.all();
    // The sample is made a second time for the comparison, which relies on sample giving the same
    // bytes for the same size.
    ASSERT_TRUE(drive.read("Docs/DATA.BI!") == encrypted(sample(2 << 20), "secret1", "bin"));

    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The captures are the path, the flags and the descriptor returned. A failed open ends in "=
    // -1", which the digits do not match, so it leaves no entry.
    const std::regex open_line(
        R"re(openat\((?:AT_FDCWD|\d+), "([^"]*)", ([A-Z_|]+)[^=]*= (\d+))re");
    // The number must be followed by a comma or a closing bracket, so "fsync(7)" matches and
    // "fsync(7 <unfinished" does not; that form is left to the two patterns below.
    const std::regex fd_call(R"re((pwrite64|pread64|write|fsync|close)\((\d+)[,)])re");
    // The output's flush runs on a thread of its own while the output is read back: where the
    // two meet, the trace shows the flush's start and its end on lines of their own.
    const std::regex flush_start(R"re(^(\d+) +fsync\((\d+) <unfinished)re");
    const std::regex flush_end(R"re(^(\d+) +<\.\.\. fsync resumed>)re");
    std::map<std::string, int> flushing;  // thread -> the descriptor it flushes
    // What each open descriptor is: the output (unnamed or temporary), a folder, or the input
    // opened for writing.
    enum class Kind { output, folder, input_for_writing, other };
    std::map<int, Kind> open_fds;
    // Each is a line number in the trace, with -1 for not seen. The checks at the end are strict
    // comparisons that build on one another, so a step that never happened fails them just as one
    // out of order does.
    long last_temp_write = -1, read_back = -1, last_read_back = -1, temp_fsync = -1, rename = -1,
         folder_fsync = -1, input_write = -1;
    for (long i = 0; i < static_cast<long>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        std::smatch m;
        if (std::regex_search(line, m, open_line)) {
            const std::string path = m[1];
            const std::string flags = m[2];
            Kind kind = Kind::other;
            // A second open of an open file, through /proc, is of the same file.
            const std::string proc = "/proc/self/fd/";
            // For "/proc/self/fd/9" the entry of descriptor 9 is looked up; the new descriptor is
            // then an output if 9 is one, even when it is opened only for reading.
            const auto reopened = path.rfind(proc, 0) == 0
                                      ? open_fds.find(std::stoi(path.substr(proc.size())))
                                      : open_fds.end();
            if (reopened != open_fds.end() && reopened->second == Kind::output) {
                kind = Kind::output;
            } else if (flags.find("O_TMPFILE") != std::string::npos ||
                       path.find("~kezmor-") != std::string::npos) {
                // An unnamed or temporary output is also opened for writing, so this case has to
                // come before the one that takes a writable file for the input.
                kind = Kind::output;
            } else if (flags.find("O_DIRECTORY") != std::string::npos) {
                kind = Kind::folder;
            } else if (flags.find("O_WRONLY") != std::string::npos ||
                       flags.find("O_RDWR") != std::string::npos) {
                // Whatever else is opened for writing counts as the input, so a write to any such
                // file before the folder's flush fails the test too.
                kind = Kind::input_for_writing;
            }
            open_fds[std::stoi(m[3])] = kind;
        } else if ((line.find("renameat2(") != std::string::npos &&
                    line.find("~kezmor-") != std::string::npos &&
                    line.find(".tmp") != std::string::npos) ||
                   (line.find("linkat(") != std::string::npos &&
                    line.find("DATA.BI!") != std::string::npos)) {
            // The output gets its name in one of two ways: a temporary file is renamed, or an
            // unnamed one is linked to DATA.BI!.
            rename = i;
        } else if (std::regex_search(line, m, flush_start)) {
            flushing[m[1]] = std::stoi(m[2]);
        } else if (std::regex_search(line, m, flush_end)) {
            const auto fd = open_fds.find(flushing[m[1]]);
            if (fd != open_fds.end() && fd->second == Kind::output) {
                // For a split flush the line of its end counts, since the bytes are not known to
                // be on the disk at its start.
                temp_fsync = i;
            }
        } else if (std::regex_search(line, m, fd_call)) {
            const auto it = open_fds.find(std::stoi(m[2]));
            if (it == open_fds.end()) {
                // Descriptors whose opening was not traced, such as the standard streams, are none
                // of the files followed here.
                continue;
            }
            const std::string call = m[1];
            const bool writes = call == "write" || call == "pwrite64";
            if (call == "close") {
                // The system gives a closed number out again, so an entry kept here would tie
                // later calls to the wrong file.
                open_fds.erase(it);
            } else if (writes && it->second == Kind::output) {
                last_temp_write = i;
                read_back = -1;
            } else if (call == "pread64" && it->second == Kind::output && last_temp_write >= 0) {
                read_back = read_back < 0 ? i : read_back;
                last_read_back = i;
            } else if (call == "fsync" && it->second == Kind::output) {
                temp_fsync = i;
            } else if (call == "fsync" && it->second == Kind::folder && rename >= 0) {
                // Only a folder flush after the naming can secure the name, and the first of them
                // is kept, so later ones cannot push the mark past the first write to the input.
                folder_fsync = folder_fsync < 0 ? i : folder_fsync;
            } else if (writes && it->second == Kind::input_for_writing && input_write < 0) {
                input_write = i;
            }
        }
    }
    EXPECT_GE(last_temp_write, 0);
    // If nothing was read after the last write, read_back is -1 and this fails.
    EXPECT_GT(read_back, last_temp_write) << "read back after the last write";
    EXPECT_GT(temp_fsync, last_temp_write) << "flushed after the last write";
    EXPECT_GT(rename, last_read_back) << "named after it was proven";
    EXPECT_GT(rename, temp_fsync) << "named after it was flushed";
    EXPECT_GT(folder_fsync, rename) << "its name flushed";
    EXPECT_GT(input_write, folder_fsync) << "the input touched only after all of that";
}

using HostileNames = ProgramTest;

TEST_F(HostileNames, NoneReachesAFileOtherThanTheInputAndItsOutput) {
    drive.write("Target/REAL.TXT", sample(4000));
    std::filesystem::create_directories(host("Docs"));
    std::filesystem::create_symlink(host("Target\\REAL.TXT"), host("Docs\\LINK.TXT"));
    drive.write("Docs/A.TXT", sample(4000));
    // The link points nowhere, so a check that follows links would find the output's name free;
    // the test demands that it counts as taken.
    std::filesystem::create_symlink("/nonexistent/target", host("Docs\\A.TX!"));
    drive.write("Docs/B.TXT", sample(4000));
    // A folder can hold the output's name as well as a file can.
    std::filesystem::create_directories(host("Docs\\B.TX!"));
    drive.write("Docs/C.TXT", sample(4000));
    // A backslash is an ordinary character in a host file name, but in the chosen path it
    // separates folders, so this file cannot be reached as C:\DOCS\ODD\NAME.TXT.
    drive.write("Docs/odd\\name.txt", "backslash");
    // The two names differ only in letter case, which the look-up sets aside, so the chosen name
    // fits both; it has to be refused and not settled by a guess.
    drive.write("Docs/twin.txt", "lower");
    drive.write("Docs/TWIN.TXT", "upper");
    // The path comes to 3012 bytes, 8 for the folder, 3000 for the name and 4 for the extension,
    // well over the 499 in the message.
    const std::string long_path = "C:\\DOCS\\" + std::string(3000, 'x') + ".TXT";
    const auto before = snapshot();
    const struct {
        std::string chosen;
        const char* message;  // a piece of the box that refuses it
    } cases[] = {
        {"C:\\DOCS\\LINK.TXT", "C:\\DOCS\\LINK.TXT is a symbolic link, not an ordinary file"},
        {"C:\\DOCS\\A.TXT", "C:\\DOCS\\A.TX! already exists"},
        {"C:\\DOCS\\B.TXT", "C:\\DOCS\\B.TX! already exists"},
        {"C:\\DOCS\\C.TXT.", "which is the chosen file itself"},
        {"C:\\DOCS\\ODD\\NAME.TXT", "(ref 20)"},
        {"C:\\DOCS\\TWIN.TXT", "(ref 20)"},
        {long_path, "The path of the chosen file is longer than Kezmor can take: 499 bytes"},
    };
    for (const auto& c : cases) {
        // The script answers a single box: the refusal comes where the report would be. One
        // snapshot serves all the cases, since none of them may change anything.
        const auto run =
            this->run(started() + "click 1000\nchoose " + c.chosen + "\nanswer ok\nclose\n");
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_TRUE(has_box_with(run, c.message)) << c.chosen.substr(0, 40) << "\n" << run.all();
        EXPECT_TRUE(snapshot() == before) << c.chosen.substr(0, 40);
    }
}

TEST_F(HostileNames, AnEncryptedHeaderCannotNameAFileOutsideTheFolder) {
    std::filesystem::create_directories(host("Docs\\X\\AB"));
    // Each is three bytes long like an ordinary extension, but holds a separator, so a name built
    // from it would not be a plain name in the chosen file's folder.
    for (const char* ext : {"\\AB", "/..", "\\\x01\x02"}) {
        drive.write("Docs/X.ZZ!", encrypted("the plain text", "secret1", ext));
        const auto before = snapshot();
        const auto run =
            this->run(started() + "click 1000\nchoose C:\\DOCS\\X.ZZ!\nanswer ok\nclose\n");
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_TRUE(has_box_with(run, "which is no file name in the chosen file's folder"))
            << run.all();
        EXPECT_TRUE(snapshot() == before) << ext;
    }
}

TEST_F(HostileNames, ALongPathThatFitsIsProcessedInItsFolder) {
    std::string folder = "Deep";
    // Each step adds 41 characters, so the folder grows from 4 to 455. With "C:\" and "\NOTE.TXT"
    // the path has 467 bytes, near the limit of 499 but within it.
    while (folder.size() < 440) {
        folder += "/" + std::string(40, 'd');
    }
    drive.write(folder + "/NOTE.TXT", sample(1000));
    std::string windows = "C:\\" + folder + "\\NOTE.TXT";
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    const auto run = this->run(encrypt_script(windows));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.transcript, testing::Contains(done_box));
    EXPECT_THAT(names_in(folder), testing::ElementsAre("NOTE.TX!"));
}

using Wipe = ProgramTest;

TEST_F(Wipe, EveryByteOfTheWipedFileIsZero) {
    // Several blocks of the wipe, read afterwards through a descriptor opened before the run: the
    // very file that was wiped, whatever became of its name.
    const std::string plain = sample(3 * 1024 * 1024 + 4321);
    drive.write("Docs/DATA.TXT", plain);
    // The open descriptor keeps the file itself alive after its name is gone, so its bytes can
    // still be read.
    const int held = ::open(host("Docs\\DATA.TXT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const auto run = this->run(encrypt_script("C:\\DOCS\\DATA.TXT"));
    EXPECT_THAT(run.transcript, testing::Contains(done_box)) << run.all();
    EXPECT_EQ(names_in("Docs"), std::vector<std::string>{"DATA.TX!"});
    // The buffer has one byte more than the file, so a file that has grown gives a longer count.
    // It is filled with 'x', so bytes that were never read cannot pass for zeros.
    std::string wiped(plain.size() + 1, 'x');
    const ssize_t got = ::pread(held, wiped.data(), wiped.size(), 0);
    ::close(held);
    ASSERT_EQ(got, static_cast<ssize_t>(plain.size())) << "the file keeps its size";
    wiped.resize(plain.size());
    EXPECT_EQ(wiped.find_first_not_of('\0'), std::string::npos);
}

// A sandbox, a chroot or a container may have no /proc: the held folder is still read through its
// own descriptor, and a run goes through as anywhere else.
using WithoutProc = ProgramTest;

TEST_F(WithoutProc, AnEncryptionAndItsDecryptionGoThrough) {
    const std::string plain = sample(5000);
    drive.write("Docs/DATA.TXT", plain);
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's runtime reads /proc as the program ends";
#endif
    const ProgramOptions options = in_this_drive({});
    const auto without_proc = [&](const std::string& script) {
        // The mount is made in a private namespace and hides /proc from this run alone. The
        // program's path comes after the shell command and so becomes its $0; exec runs the
        // program only if the mount worked, and "-" makes it read the script from its standard
        // input.
        return run_program(
            "/usr/bin/unshare",
            {"--mount", "--propagation", "private", "sh", "-c",
             "mount -t tmpfs none /proc && exec \"$0\" -", bin_dir() + "/kezmor-scripted"},
            script, options);
    };
    const auto encryption = without_proc(encrypt_script("C:\\DOCS\\DATA.TXT"));
    // Whether /proc can be hidden shows only from trying it, so the skip comes after the first
    // run. A message from unshare itself means that the program was never started.
    if (geteuid() != 0 || encryption.stderr_text.find("unshare:") != std::string::npos) {
        GTEST_SKIP() << "cannot hide /proc here: " << encryption.stderr_text;
    }
    EXPECT_EQ(encryption.status, 0) << encryption.all();
    EXPECT_THAT(encryption.transcript, testing::Contains(done_box)) << encryption.all();
    ASSERT_EQ(names_in("Docs"), std::vector<std::string>{"DATA.TX!"});
    EXPECT_TRUE(drive.read("Docs/DATA.TX!") == encrypted(plain, "secret1", "txt"));

    const auto decryption = without_proc(encrypt_script("C:\\DOCS\\DATA.TX!"));
    EXPECT_THAT(decryption.transcript, testing::Contains(done_box)) << decryption.all();
    // The name comes back as DATA.txt and not DATA.TXT, because the extension is the one stored at
    // encryption, in small letters.
    EXPECT_TRUE(drive.read("Docs/DATA.txt") == plain);
}

}  // namespace
