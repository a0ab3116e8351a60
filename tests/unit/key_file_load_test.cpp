// Every state a key file can be found in, as the integrity test and the load see it.

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "answering_backend.h"
#include "drive_c.h"
#include "failing_calls.h"
#include "key_file.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Long enough for any load, short enough that a load which blocks fails the test soon.
constexpr unsigned child_time_limit_seconds = 30;

// The stream is a temporary, so the bytes are flushed and the file closed by the end of the
// statement, before a row's next step or the load looks at it.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Where a row makes its key file: the key file's host path, a folder outside drive C: for what a
// link leads to, and the installed key file's bytes.
struct Place {
    fs::path key;
    fs::path outside;
    std::string genuine;
};

// What a row asks of the machine. When it is not met, the test skips the row, because the state it
// describes cannot be made there.
enum class Needs { nothing, not_root, proc_mem };

// One state of the key file and what must follow from it. The test derives the other expectations
// from load: 1 means a changed hugekey and check=1, -1 means that check_data_file ends the process
// with code 1, and the remaining codes mean an unchanged hugekey and check=-1.
struct KeyState {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so whatever a row needs has to
    // reach it through Place.
    void (*make)(const Place&);
    int load;          // what load_hugekey gives
    bool watch_open;   // true: the row also tells whether the key file was opened at all
    const char* text;  // a piece of key_file_failure_text for the load's code (empty for 1)
    Needs needs = Needs::nothing;
};

// GoogleTest finds this by its name and argument type and prints the row's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const KeyState& row, std::ostream* os) {
    *os << row.name;
}

// Reading /proc/self/mem from its start reads unmapped memory: a real read error (EIO) of a file
// that is regular by its status.
bool proc_mem_fails_with_eio() {
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char byte = 0;
    // errno is compared before close runs, since close may overwrite it.
    const bool eio = ::read(fd, &byte, 1) < 0 && errno == EIO;
    ::close(fd);
    return eio;
}

// The codes expected of the load are 1 for success, -1 when the file cannot be opened, -2 when it
// is not a regular file, -3 for a read error, -4 for a wrong size and -5 for wrong checksums. Each
// make starts from the installed key file and runs in the parent process, before the child is
// forked.
const KeyState key_states[] = {
    {"Genuine", [](const Place&) {}, 1, true, ""},
    {"LinkToAGenuineCopy",
     [](const Place& p) {
         write_file(p.outside / "copy.dta", p.genuine);
         // The old name has to go first: create_symlink does not replace an existing file but
         // throws.
         fs::remove(p.key);
         fs::create_symlink(p.outside / "copy.dta", p.key);
     },
     1, false, ""},
    {"OneByteChangedInTheMiddle",
     [](const Place& p) {
         std::string bytes = p.genuine;
         // One flipped bit leaves the size at 1000, so the size cannot give the change away and
         // the result has to be -5 rather than -4.
         bytes[500] = static_cast<char>(bytes[500] ^ 0x01);
         write_file(p.key, bytes);
     },
     -5, true, "its checksums no longer match"},
    {"LastByteChanged",
     [](const Place& p) {
         std::string bytes = p.genuine;
         // Index 999 is the last of the 1000 bytes, so checksums that stopped one byte early would
         // miss this change.
         bytes[999] = static_cast<char>(bytes[999] ^ 0x80);
         write_file(p.key, bytes);
     },
     -5, true, "its checksums no longer match"},
    {"CutShortByOneByte", [](const Place& p) { write_file(p.key, p.genuine.substr(0, 999)); }, -4,
     true, "it no longer has the size of the valid key file"},
    {"Emptied", [](const Place& p) { write_file(p.key, ""); }, -4, true,
     "it no longer has the size of the valid key file"},
    {"GrownByOneByte", [](const Place& p) { write_file(p.key, p.genuine + std::string(1, '\0')); },
     -4, true, "it no longer has the size of the valid key file"},
    {"GrownByAMebibyte",
     [](const Place& p) { write_file(p.key, p.genuine + std::string(1 << 20, 'k')); }, -4, true,
     "it no longer has the size of the valid key file"},
    {"Fifo",
     [](const Place& p) {
         fs::remove(p.key);
         // A failed ASSERT returns only from this lambda. The test asks HasFatalFailure afterwards
         // so that it does not go on with a half-made state.
         ASSERT_EQ(::mkfifo(p.key.c_str(), 0600), 0);
     },
     -2, true, "is not a regular file"},
    {"LinkToAFifo",
     [](const Place& p) {
         ASSERT_EQ(::mkfifo((p.outside / "pipe").c_str(), 0600), 0);
         fs::remove(p.key);
         fs::create_symlink(p.outside / "pipe", p.key);
     },
     -2, true, "is not a regular file"},
    {"Folder",
     [](const Place& p) {
         fs::remove(p.key);
         fs::create_directory(p.key);
     },
     -2, true, "is not a regular file"},
    {"LinkToAnEndlessDevice",
     [](const Place& p) {
         fs::remove(p.key);
         // The device never reports an end of file, so a load that read until the end would not
         // return. A watch would follow the link to the device itself, which unrelated processes
         // may open too, so this row goes unwatched.
         fs::create_symlink("/dev/zero", p.key);
     },
     -2, false, "is not a regular file"},
    {"Missing", [](const Place& p) { fs::remove(p.key); }, -1, false,
     "could not be opened (No such file or directory)."},
    {"LinkThatLeadsNowhere",
     [](const Place& p) {
         fs::remove(p.key);
         fs::create_symlink(p.outside / "gone.dta", p.key);
     },
     -1, false, "could not be opened (No such file or directory)."},
    {"Unreadable", [](const Place& p) { fs::permissions(p.key, fs::perms::none); }, -1, false,
     "could not be opened (Permission denied).", Needs::not_root},
    {"ReadErrorFromTheDisk",
     [](const Place& p) {
         fs::remove(p.key);
         // "self" is resolved by the process that opens the link, so the child reads its own
         // memory from address 0.
         fs::create_symlink("/proc/self/mem", p.key);
     },
     -3, false, "could not be read (Input/output error).", Needs::proc_mem},
};

// GoogleTest builds a new fixture for each row, so the outside folder is a new object every time
// and link targets made by one row do not reach the next.
class KeyFileStates : public DriveCTest, public testing::WithParamInterface<KeyState> {
  protected:
    AnsweringBackend backend;
    TempFolder outside;
};

// What the child found, on its standard error stream, for the parent to match.
void report_load(const KeyState& row, const fs::path& key) {
    // A process of its own, which the system ends when a load blocks.
    signal(SIGALRM, SIG_DFL);
    // An alarm that goes off kills the child with a signal. That is not an exit with code 0 or 1,
    // so the parent reports a failure instead of hanging.
    alarm(child_time_limit_seconds);
    // Non-blocking, so that the read further down returns at once when no event is waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A watch needs a name that exists and can be read, so the rows with a missing or unreadable
    // file must have watch_open false.
    if (row.watch_open && inotify_add_watch(watch, key.c_str(), IN_OPEN) < 0) {
        std::fprintf(stderr, "cannot watch the key file\n");
        // Code 2 matches neither of the exits the parent accepts, so a watch that cannot be set
        // fails the row.
        _exit(2);
    }
    // Every slot gets a different negative value (-7, -8, -9 and so on). No byte from 0 to 255
    // equals any of them, so even a partly written hugekey shows up as changed.
    for (std::size_t n = 0; n < keys::hugekey.size(); ++n) {
        keys::hugekey[n] = -7 - static_cast<std::int32_t>(n);
    }
    const auto before = keys::hugekey;
    const int code = load_hugekey();
    // Taken directly after the load, so that a reason drawn from errno cannot be overwritten by
    // the calls that follow.
    const std::string text = key_file_failure_text(code);
    // Room for one event with the longest file name; a buffer too small for the next event makes
    // the read fail.
    char event[sizeof(inotify_event) + 256];
    // Read before check_data_file runs, as that opens the key file as well and would blur whose
    // open was seen.
    const bool opened = ::read(watch, event, sizeof event) > 0;
    std::fprintf(stderr, "load=%d hugekey=%s opened=%s\n[text]%s[/text]\n", code,
                 keys::hugekey == before ? "unchanged" : "changed",
                 !row.watch_open ? "unwatched"
                 : opened        ? "yes"
                                 : "no",
                 text.c_str());
    std::fflush(stderr);
    // Ends the process itself when the key file cannot be opened.
    std::fprintf(stderr, "check=%d\n", check_data_file());
    // Leaves without running exit handlers or static destructors in the forked copy. If the
    // statement simply returned, the death test would count as failed.
    _exit(0);
}

// The state is made in the parent; the load runs in a forked child, whose standard error stream
// and exit code are then matched.
TEST_P(KeyFileStates, LoadAndIntegrityTestGiveTheirCodes) {
    const KeyState& row = GetParam();
    if (row.needs == Needs::not_root && geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads a file without read permission";
    }
    if (row.needs == Needs::proc_mem && !proc_mem_fails_with_eio()) {
        GTEST_SKIP() << "reading /proc/self/mem from its start does not fail with EIO here";
    }
    const Place place{host("KEZMOR\\KEZMOR.DTA"), outside.path(), installed_key_file()};
    // The rows index bytes 500 and 999 and cut at 999, which is only right for a file of exactly
    // 1000 bytes.
    ASSERT_EQ(place.genuine.size(), 1000u);
    row.make(place);
    ASSERT_FALSE(HasFatalFailure());

    // The fast style forks at the statement itself, so the child sees the files just prepared; the
    // other style would run the test again from its start.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string hugekey = row.load == 1 ? "changed" : "unchanged";
    // Code -2 has to be reached without opening the file. The Fifo row, for example, expects
    // "load=-2 hugekey=unchanged opened=no".
    const std::string opened = !row.watch_open ? "unwatched" : row.load == -2 ? "no" : "yes";
    const std::string load = "load=" + std::to_string(row.load) + " hugekey=" + hugekey +
                             " opened=" + opened + "\n[text]";
    const std::string check = row.load == 1 ? "check=1\n" : "check=-1\n";
    // With -1 the report of the load still comes out first; then check_data_file ends the child
    // with code 1, so no check= line is expected.
    if (row.load == -1) {
        EXPECT_EXIT(report_load(row, place.key), testing::ExitedWithCode(1),
                    testing::AllOf(HasSubstr(load), HasSubstr(row.text),
                                   HasSubstr("\nCan't open C:\\KEZMOR\\KEZMOR.DTA file")));
    } else {
        EXPECT_EXIT(report_load(row, place.key), testing::ExitedWithCode(0),
                    testing::AllOf(HasSubstr(load), HasSubstr(row.text), HasSubstr(check)));
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Rows, KeyFileStates, testing::ValuesIn(key_states),
                         [](const testing::TestParamInfo<KeyState>& row) {
                             return std::string(row.param.name);
                         });

TEST(KeyFileFailureText, NamesTheKeyFileAndSaysNothingWasWritten) {
    struct Row {
        int code;
        // The errno value to explain. With 0 the text has no reason in brackets, as the second row
        // shows.
        int error;
        const char* says;
    };
    const Row rows[] = {
        {-1, ENOENT, "could not be opened (No such file or directory)."},
        {-1, 0, "could not be opened."},
        {-2, 0, "is not a regular file: it is a folder, a pipe, a device or another special file"},
        {-3, EIO, "could not be read (Input/output error)."},
        {-4, 0, "has changed since the program started: it no longer has the size"},
        {-5, 0, "has changed since the program started: its checksums no longer match"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // The error is passed in, so the wording is tested without provoking a real failure.
        const std::string text = key_file_failure_text(row.code, row.error);
        EXPECT_THAT(text, testing::StartsWith("The key file C:\\KEZMOR\\KEZMOR.DTA "));
        EXPECT_THAT(text, HasSubstr(row.says));
        EXPECT_THAT(text, testing::EndsWith("\n\nNothing has been written."));
    }
}

class KeyFileReads : public DriveCTest {
  protected:
    // How far into a file the reads since the last look asked to go.
    std::size_t reach() {
        // Offset plus length of the furthest read: 1001 bytes asked for at offset 0 give 1001,
        // however many arrive. Without any pread in the log the result is 0.
        std::size_t furthest = 0;
        for (const auto& entry : calls.log) {
            if (entry.call == "pread") {
                furthest =
                    std::max(furthest, static_cast<std::size_t>(entry.offset) + entry.length);
            }
        }
        // Emptying the log makes the next call cover later reads only.
        calls.log.clear();
        return furthest;
    }
    AnsweringBackend backend;
    FailingCalls calls;
};

TEST_F(KeyFileReads, AReadErrorAnywhereIsAReadErrorAndLeavesTheHugekey) {
    struct Row {
        // Which pread fails, counted from 1.
        int fail_at;
        int error;
        int load;
        const char* text;
    };
    // The whole key file comes with the first read; the second finds its end.
    const Row rows[] = {
        {1, EIO, -3, "could not be read (Input/output error)."},
        {2, EIO, -3, "could not be read (Input/output error)."},
        {1, ENXIO, -3, "could not be read (No such device or address)."},
        {1, EINTR, 1, ""},  // an interrupted read is read again
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "call " << row.fail_at << " errno " << row.error);
        // No byte can be -9, so a slot that was written cannot pass for an untouched one.
        keys::hugekey.fill(-9);
        const auto before = keys::hugekey;
        calls.fail("pread", row.fail_at, row.error);
        calls.log.clear();
        const int code = load_hugekey();
        const std::string text = key_file_failure_text(code);
        EXPECT_EQ(code, row.load);
        if (row.load == 1) {
            EXPECT_EQ(keys::hugekey[0], static_cast<unsigned char>(installed_key_file()[0]));
        } else {
            EXPECT_EQ(keys::hugekey, before);
            EXPECT_THAT(text, HasSubstr(row.text));
        }
        calls.log.clear();
        // The failure is armed once per row, before the load, and the integrity test is expected
        // to meet it as well.
        EXPECT_EQ(check_data_file(), row.load == 1 ? 1 : -1);
    }
    // Read errors are told by the returned codes alone, without a message box.
    EXPECT_TRUE(backend.boxes.empty());
}

// One byte beyond the size is enough to see that a file is too long, so even the 6000-byte file
// must not be asked for past byte 1001.
TEST_F(KeyFileReads, NoLoadAsksForMoreThanOneByteBeyondTheKeyFilesSize) {
    const std::string genuine = installed_key_file();
    ASSERT_EQ(genuine.size(), 1000u);
    for (const std::string& content : {genuine, genuine + "x", genuine + std::string(5000, 'x')}) {
        SCOPED_TRACE(content.size());
        drive.write("KEZMOR/KEZMOR.DTA", content);
        // Discards what was logged before this load.
        reach();
        load_hugekey();
        EXPECT_LE(reach(), 1001u);
        check_data_file();
        EXPECT_LE(reach(), 1001u);
    }
}

TEST_F(KeyFileReads, EachLoadOpensAndReadsTheKeyFileOnce) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes are watched too: two like events that wait unread are merged into one.
    ASSERT_GE(
        inotify_add_watch(watch, host("KEZMOR\\KEZMOR.DTA").c_str(), IN_OPEN | IN_CLOSE_NOWRITE),
        0);
    // Counts the opens since its last call and empties the queue; the non-blocking read returns -1
    // once nothing is left, which ends the loop.
    const auto opens = [watch] {
        int count = 0;
        alignas(inotify_event) char events[64 * sizeof(inotify_event)];
        for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                count += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in size: a fixed header, then len bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    };
    ASSERT_EQ(check_data_file(), 1);
    EXPECT_EQ(opens(), 1);
    count_hugekey();
    // The presence test must manage without opening the file.
    EXPECT_EQ(opens(), 0);
    ASSERT_EQ(load_hugekey(), 1);
    EXPECT_EQ(opens(), 1);
    ::close(watch);
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others.
class KeyFileSpecialDeathTest : public DriveCTest {
  protected:
    AnsweringBackend backend;
};

TEST_F(KeyFileSpecialDeathTest, PresenceTestAndChecksumsNeverWaitOnAPipe) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path key = host("KEZMOR\\KEZMOR.DTA");
    fs::remove(key);
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    // Has to be called inside each child, because a forked process does not inherit a pending
    // alarm.
    const auto limited = [] {
        signal(SIGALRM, SIG_DFL);
        alarm(child_time_limit_seconds);
    };
    // There is something under the name: the presence test passes it on to the load.
    EXPECT_EXIT(
        {
            limited();
            count_hugekey();
            std::fprintf(stderr, "passed\n");
            _exit(0);
        },
        testing::ExitedWithCode(0),
        testing::AllOf(HasSubstr("passed"), testing::Not(HasSubstr("[box"))));
    EXPECT_EXIT(
        {
            limited();
            crc16_file("C:\\KEZMOR\\KEZMOR.DTA");
        },
        testing::ExitedWithCode(1), HasSubstr("\nCan't open C:\\KEZMOR\\KEZMOR.DTA file"));
    EXPECT_EXIT(
        {
            limited();
            crc32_file("C:\\KEZMOR\\KEZMOR.DTA");
        },
        testing::ExitedWithCode(1),
        HasSubstr("[box owner=none caption=Error style=0]\nUnable to open file "
                  "C:\\KEZMOR\\KEZMOR.DTA\n[/box]"));
}

TEST_F(KeyFileSpecialDeathTest, ALinkThatLeadsNowhereIsAMissingKeyFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path key = host("KEZMOR\\KEZMOR.DTA");
    fs::remove(key);
    // The link itself exists, so a presence test that did not follow it would wrongly find a key
    // file.
    fs::create_symlink(drive.path() / "gone.dta", key);
    EXPECT_EXIT(
        count_hugekey(), testing::ExitedWithCode(1),
        HasSubstr("[box owner=none caption=Error style=0]KEZMOR.DTA file not found.[/box]"));
}

}  // namespace
