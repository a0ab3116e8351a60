// Start-up, the Help menu, the About box, painting and every way of ending.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "expect_box.h"
#include "json_text.h"
#include "program_fixture.h"
#include "reference_kernels.h"
#include "test_name.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Startup = ProgramTest;

TEST_F(Startup, AKeyFileOfAnotherBuildIsRefusedBeforeTheDisclaimer) {
    std::string other = installed_key_file();
    other[0] = static_cast<char>(other[0] ^ 0x5A);
    drive.write("KEZMOR/KEZMOR.DTA", other);
    const auto run = this->run("answer ok\n");
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_THAT(run.events("box"),
                ElementsAre(box_line(
                    "Data file is Corrupt", 0x30,
                    "KEZMOR.DTA file is corrupt.\n\nYou need a valid copy of the KEZMOR data file\n"
                    "to use the KEZMOR program.\nThe program will terminate when you click OK\n",
                    1)));
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
}

// How the key file comes to be out of reach at start-up.
enum class Unopened { file_removed, folder_removed, folder_is_a_file };

class StartupWithoutKeyFile : public ProgramTest, public testing::WithParamInterface<Unopened> {};

// The specified line goes to the standard error stream, which a program started from the desktop
// does not show: the same words are shown in a box first, and then the line is written.
TEST_P(StartupWithoutKeyFile, EndsWithABoxAndThenTheLineOnStandardError) {
    std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    if (GetParam() != Unopened::file_removed) {
        std::filesystem::remove(host("KEZMOR"));
    }
    if (GetParam() == Unopened::folder_is_a_file) {
        drive.write("KEZMOR", "not a folder");
    }
    const std::string words = "\nCan't open C:\\KEZMOR\\KEZMOR.DTA file";
    const auto run = this->run("answer ok\n");
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_THAT(run.events("box"), ElementsAre(box_line("Error", 0x10, words, 1, "none")));
    EXPECT_EQ(run.stderr_text, words);
    const auto box = std::find(run.transcript.begin(), run.transcript.end(),
                               box_line("Error", 0x10, words, 1, "none"));
    const auto line =
        std::find_if(run.transcript.begin(), run.transcript.end(), [](const std::string& event) {
            return event.find(R"("event":"stderr")") != std::string::npos;
        });
    EXPECT_LT(box, line) << run.all();
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
}

INSTANTIATE_TEST_SUITE_P(Ways, StartupWithoutKeyFile,
                         testing::Values(Unopened::file_removed, Unopened::folder_removed,
                                         Unopened::folder_is_a_file));

TEST_F(Startup, NoToTheDisclaimerEndsAtOnceWithStatusZero) {
    const auto run = this->run("answer no\n");
    EXPECT_EQ(run.status, 0) << run.all();
    ASSERT_EQ(run.events("box").size(), 1u);
    EXPECT_EQ(json_text(run.events("box")[0], "caption"), "KEZMOR Disclaimer");
    EXPECT_TRUE(run.events("focus").empty());
    EXPECT_EQ(run.last(), R"({"event":"exit","status":0,"how":"_exit"})");
}

TEST_F(Startup, YesOpensTheDialogWithTheFocusOnSelectFile) {
    const auto run = this->run("answer yes\nkey enter\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], HasSubstr(R"("style":52)"));
    const auto disclaimer = json_text(boxes[0], "text");
    ASSERT_TRUE(disclaimer);
    EXPECT_EQ(disclaimer->size(), 984u);
    EXPECT_THAT(*disclaimer, testing::StartsWith("\n" + std::string(31, ' ') +
                                                 "- - - D I S C L A I M E R - - -\n"));
    EXPECT_THAT(*disclaimer,
                testing::EndsWith("\n   (If you accept, click YES.  Otherwise, click NO.)"));
    EXPECT_THAT(run.transcript, testing::Contains(R"({"event":"focus","id":1000})"));
    EXPECT_THAT(
        run.transcript,
        testing::Contains(
            R"({"event":"system-menu-append","flags":0,"id":16,"text":"&About kezmor..."})"));
    EXPECT_EQ(run.events("dialog").at(0),
              R"({"event":"dialog","id":102,"caption":"Kezmor                               "})");
}

struct Ending {
    const char* script;
    const char* last_events;  // the dialog's end (if any) and the exit, joined by a space
};

void PrintTo(const Ending& c, std::ostream* out) {
    *out << c.script;
}

class WaysOfEnding : public ProgramTest, public testing::WithParamInterface<Ending> {};

TEST_P(WaysOfEnding, EndWithStatusZero) {
    const auto run =
        this->run(std::string("answer yes\ntype 1004 some text\n") + GetParam().script);
    EXPECT_EQ(run.status, 0) << run.all();
    ASSERT_GE(run.transcript.size(), 2u);
    const auto& t = run.transcript;
    const std::string tail =
        std::string(GetParam().last_events).find("dialog-end") != std::string::npos
            ? t[t.size() - 2] + " " + t.back()
            : t.back();
    EXPECT_EQ(tail, GetParam().last_events) << run.all();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaysOfEnding,
    testing::Values(
        Ending{"click 1001\n", R"({"event":"exit","status":0,"how":"exit"})"},
        Ending{"menu 32774\n", R"({"event":"exit","status":0,"how":"exit"})"},
        Ending{
            "close\n",
            R"({"event":"dialog-end","id":102,"result":2} {"event":"exit","status":0,"how":"return"})"},
        Ending{
            "syscommand 0xF060\n",
            R"({"event":"dialog-end","id":102,"result":2} {"event":"exit","status":0,"how":"return"})"},
        Ending{
            "key enter\n",
            R"({"event":"dialog-end","id":102,"result":1} {"event":"exit","status":0,"how":"return"})"},
        Ending{
            "key esc\n",
            R"({"event":"dialog-end","id":102,"result":2} {"event":"exit","status":0,"how":"return"})"}),
    [](const testing::TestParamInfo<Ending>& row) { return test_name(row.param.script); });

// What can become of a key file: made by a row at the key file's host path, with a folder outside
// drive C: for what a link leads to.
struct KeyFileChange {
    const char* name;
    void (*make)(const std::filesystem::path& key, const std::filesystem::path& outside,
                 const std::string& genuine);
    bool needs_proc_mem = false;
    bool linux_special_file = false;  // a pipe, a device or /proc: what only Linux's drive holds
};

void write_key(const std::filesystem::path& key, const std::string& content) {
    std::ofstream(key, std::ios::binary | std::ios::trunc) << content;
}

// The genuine key file with a byte changed and then `width` bits from byte `patch` on flipped so
// that `crc` of the whole is the genuine one again. Over a fixed length a checksum of this kind
// changes by the same amount whenever a given bit flips, whatever the other bits: the bits to flip
// are found by elimination over those amounts.
template <typename Crc>
std::string with_matching(const std::string& genuine, Crc crc, int width, std::size_t patch) {
    std::string bytes = genuine;
    bytes[700] = static_cast<char>(bytes[700] ^ 0x40);
    const auto flipped = [&](int bit) {
        std::string copy = bytes;
        copy[patch + static_cast<std::size_t>(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
        return copy;
    };
    struct Pivot {
        std::uint32_t change = 0;
        std::uint64_t bits = 0;  // the flips that make it
    } pivots[32];
    for (int bit = 0; bit < width; ++bit) {
        std::uint32_t change = crc(flipped(bit)) ^ crc(bytes);
        std::uint64_t bits = std::uint64_t{1} << bit;
        for (int top = 31; top >= 0 && change != 0; --top) {
            if (!(change >> top & 1)) {
                continue;
            }
            if (pivots[top].change == 0) {
                pivots[top] = {change, bits};
                break;
            }
            change ^= pivots[top].change;
            bits ^= pivots[top].bits;
        }
    }
    std::uint32_t wanted = crc(genuine) ^ crc(bytes);
    std::uint64_t flips = 0;
    for (int top = 31; top >= 0; --top) {
        if (wanted >> top & 1) {
            wanted ^= pivots[top].change;
            flips ^= pivots[top].bits;
        }
    }
    for (int bit = 0; bit < width; ++bit) {
        if (flips >> bit & 1) {
            bytes[patch + static_cast<std::size_t>(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
        }
    }
    return bytes;
}

std::uint32_t crc16_of(std::string_view bytes) {
    return reference_crc16(bytes);
}

std::uint32_t crc32_of(std::string_view bytes) {
    return reference_crc32(bytes);
}

void PrintTo(const KeyFileChange& row, std::ostream* os) {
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
    const bool eio = ::read(fd, &byte, 1) < 0 && errno == EIO;
    ::close(fd);
    return eio;
}

const KeyFileChange key_file_changes[] = {
    {"OtherBytesOfTheSameSize",
     [](const auto& key, const auto&, const std::string& genuine) {
         std::string bytes = genuine;
         bytes[999] = static_cast<char>(bytes[999] ^ 0x01);
         write_key(key, bytes);
     }},
    {"CutShort", [](const auto& key, const auto&,
                    const std::string& genuine) { write_key(key, genuine.substr(0, 600)); }},
    {"Emptied", [](const auto& key, const auto&, const std::string&) { write_key(key, ""); }},
    {"GrownByOneByte", [](const auto& key, const auto&,
                          const std::string& genuine) { write_key(key, genuine + "\n"); }},
    {"ReplacedByAFifo",
     [](const auto& key, const auto&, const std::string&) {
         std::filesystem::remove(key);
         ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
     },
     false, true},
    {"ReplacedByAFolder",
     [](const auto& key, const auto&, const std::string&) {
         std::filesystem::remove(key);
         std::filesystem::create_directory(key);
     }},
    {"ReplacedByALinkToAnEndlessDevice",
     [](const auto& key, const auto&, const std::string&) {
         std::filesystem::remove(key);
         std::filesystem::create_symlink("/dev/zero", key);
     },
     false, true},
    // Each checksum tested on its own: the other one alone is matched.
    {"SameCrc32OtherCrc16",
     [](const auto& key, const auto&, const std::string& genuine) {
         const std::string bytes = with_matching(genuine, crc32_of, 32, 10);
         ASSERT_EQ(crc32_of(bytes), crc32_of(genuine));
         ASSERT_NE(crc16_of(bytes), crc16_of(genuine));
         write_key(key, bytes);
     }},
    {"SameCrc16OtherCrc32",
     [](const auto& key, const auto&, const std::string& genuine) {
         const std::string bytes = with_matching(genuine, crc16_of, 16, 10);
         ASSERT_EQ(crc16_of(bytes), crc16_of(genuine));
         ASSERT_NE(crc32_of(bytes), crc32_of(genuine));
         write_key(key, bytes);
     }},
    {"AReadError",
     [](const auto& key, const auto&, const std::string&) {
         std::filesystem::remove(key);
         std::filesystem::create_symlink("/proc/self/mem", key);
     },
     true, true},
};

const std::string corrupt_box =
    box_line("Data file is Corrupt", 0x30,
             "KEZMOR.DTA file is corrupt.\n\nYou need a valid copy of the KEZMOR data file\n"
             "to use the KEZMOR program.\nThe program will terminate when you click OK\n",
             1);

// The program fed a line at a time, so that a test can change the key file between the integrity
// test and the load: the disclaimer waits for its answer in between.
class StartupSession : public ProgramTest {
  protected:
    // The disclaimer as the transcript shows it while the program waits for the answer.
    std::string disclaimer_shown() const { return run("answer no\n").last("box-shown"); }
};

class KeyFileAtStartup : public StartupSession, public testing::WithParamInterface<KeyFileChange> {
  protected:
    void SetUp() override {
        if (GetParam().linux_special_file && windows_program()) {
            GTEST_SKIP() << "pipes, devices and /proc are Linux's; Wine does not show them";
        }
        if (GetParam().needs_proc_mem && !proc_mem_fails_with_eio()) {
            GTEST_SKIP() << "reading /proc/self/mem from its start does not fail with EIO here";
        }
    }
    void change_key_file() const {
        GetParam().make(host("KEZMOR\\KEZMOR.DTA"), outside.path(), installed_key_file());
    }
    TempFolder outside;
};

// The integrity test refuses it before the disclaimer, and never waits on a pipe or reads a device
// without end: a program that falls silent is ended, and its run then shows the signal.
TEST_P(KeyFileAtStartup, RefusedByTheIntegrityTest) {
    change_key_file();
    ASSERT_FALSE(HasFatalFailure());
    const auto session = start();
    session->send("answer ok\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.signal, 0) << run.all();
    EXPECT_EQ(run.status, 1) << run.all();
    EXPECT_THAT(run.events("box"), ElementsAre(corrupt_box));
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
}

// Changed after the integrity test passed and before the hugekey is loaded: the same refusal,
// after the disclaimer, and the dialog never becomes usable.
TEST_P(KeyFileAtStartup, ChangedAfterTheIntegrityTestIsRefusedAtTheLoad) {
    const std::string disclaimer = disclaimer_shown();
    const auto session = start();
    // The integrity test has read the key file; the program now waits for the disclaimer's answer.
    ASSERT_TRUE(session->wait_for(disclaimer)) << session->finish().all();
    change_key_file();
    ASSERT_FALSE(HasFatalFailure());
    session->send("answer yes\nanswer ok\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.signal, 0) << run.all();
    EXPECT_EQ(run.status, 1) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(json_text(boxes[0], "caption"), "KEZMOR Disclaimer");
    EXPECT_EQ(boxes[1], corrupt_box);
    EXPECT_TRUE(run.events("focus").empty()) << run.all();
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyFileAtStartup, testing::ValuesIn(key_file_changes),
                         [](const testing::TestParamInfo<KeyFileChange>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(StartupSession, AKeyFileRemovedAfterTheIntegrityTestIsNotFound) {
    const std::string disclaimer = disclaimer_shown();
    const auto session = start();
    ASSERT_TRUE(session->wait_for(disclaimer)) << session->finish().all();
    std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    session->send("answer yes\nanswer ok\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 1) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(boxes[1], box_line("Error", 0, "KEZMOR.DTA file not found.", 1, "none"));
    EXPECT_EQ(run.last(), R"({"event":"exit","status":1,"how":"exit"})");
}

// Passed by the integrity test, then no longer to be opened by the load (its name now matches two
// entries apart from letter case): the box under the application's name, and the dialog opens.
TEST_F(StartupSession, AKeyFileThatCannotBeOpenedForTheLoadIsToldAndTheDialogOpens) {
    if (windows_program()) {
        GTEST_SKIP() << "names that differ in letter case alone are one name on Windows";
    }
    const std::string disclaimer = disclaimer_shown();
    const auto session = start();
    ASSERT_TRUE(session->wait_for(disclaimer)) << session->finish().all();
    drive.write("KEZMOR/kezmor.dta", installed_key_file());
    session->send("answer yes\nanswer ok\nkey esc\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(boxes[1], box_line("kezmor", 0, "open failed in load_hugekey", 1));
    EXPECT_THAT(run.transcript, testing::Contains(R"({"event":"focus","id":1000})"));
}

TEST_F(StartupSession, AKeyFileUnchangedAfterTheIntegrityTestOpensTheDialog) {
    const std::string disclaimer = disclaimer_shown();
    const auto session = start();
    ASSERT_TRUE(session->wait_for(disclaimer)) << session->finish().all();
    session->send("answer yes\n");
    // The load has read it too.
    ASSERT_TRUE(session->wait_for(R"({"event":"focus","id":1000})")) << session->finish().all();
    session->send("key enter\n");
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.events("box").size(), 1u) << run.all();
    EXPECT_THAT(run.transcript, testing::Contains(R"({"event":"focus","id":1000})"));
}

TEST_F(Startup, AKeyFileThatIsALinkToAValidCopyIsAccepted) {
    TempFolder outside;
    const auto copy = outside.write("KEZMOR.DTA", installed_key_file());
    std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    std::filesystem::create_symlink(copy, host("KEZMOR\\KEZMOR.DTA"));
    const auto run = this->run("answer yes\nkey enter\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.events("box").size(), 1u) << run.all();
    EXPECT_THAT(run.transcript, testing::Contains(R"({"event":"focus","id":1000})"));
}

using HelpMenu = ProgramTest;

TEST_F(HelpMenu, DirectionsAndTechnicalInfoShowTheirTexts) {
    const auto run = this->run(
        "answer yes\nmenu 32771\nanswer ok\nmenu 32772\nanswer ok\nclick 1000\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 4u);
    const auto directions = json_text(boxes[1], "text");
    EXPECT_EQ(json_text(boxes[1], "caption"), "KEZMOR Directions");
    EXPECT_THAT(boxes[1], HasSubstr(R"("style":64)"));
    ASSERT_TRUE(directions);
    EXPECT_EQ(directions->size(), 400u);
    EXPECT_THAT(*directions, testing::StartsWith("(1)\tEnter a password"));
    EXPECT_THAT(*directions, HasSubstr(".\n\n(2)\tSelect a file"));
    const auto info = json_text(boxes[2], "text");
    EXPECT_EQ(json_text(boxes[2], "caption"), "KEZMOR Technical Information");
    ASSERT_TRUE(info);
    EXPECT_THAT(
        *info,
        HasSubstr("Every KEZMOR-encrypted file is 20 bytes longer than the original file.\n"));
    EXPECT_THAT(*info, HasSubstr("Windows 95 environment"));
    // Closing them changed nothing: the entries are still empty.
    EXPECT_EQ(json_text(boxes[3], "text"), "You must first enter a password.");
}

TEST_F(HelpMenu, TheAboutBoxOpensFromTheMenuAndTheSystemMenuAndClosesEveryWay) {
    const auto run = this->run(
        "answer yes\nmenu 32773\nclick 1\nsyscommand 0x0010\nkey esc\nsyscommand 0x001F\nclose\n"
        "menu 32773\nkey enter\nsyscommand 0x0020\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.events("dialog").size(), 5u);
    EXPECT_THAT(run.events("dialog-end"),
                ElementsAre(R"({"event":"dialog-end","id":100,"result":1})",
                            R"({"event":"dialog-end","id":100,"result":2})",
                            R"({"event":"dialog-end","id":100,"result":2})",
                            R"({"event":"dialog-end","id":100,"result":1})",
                            R"({"event":"dialog-end","id":102,"result":2})"));
    EXPECT_EQ(run.events("dialog").at(1),
              R"({"event":"dialog","id":100,"caption":"About Kezmor"})");
}

using Painting = ProgramTest;

TEST_F(Painting, BackdropFollowsTheWidthAndTheIconIsCentredWhenMinimised) {
    const auto run =
        this->run("answer yes\nminimize 34 35\nminimize 35 32\nrestore\nsize 200 120\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("draw-icon"),
                ElementsAre(R"({"event":"draw-icon","icon":128,"x":1,"y":2})",
                            R"({"event":"draw-icon","icon":128,"x":2,"y":0})"));
    EXPECT_THAT(
        run.events("stretch-blt"),
        ElementsAre(
            R"({"event":"stretch-blt","bitmap":[363,272],"src":[0,0,363,272],"dst":[0,0,316,300],"mode":4})",
            R"({"event":"stretch-blt","bitmap":[363,272],"src":[0,0,363,272],"dst":[0,0,316,300],"mode":4})",
            R"({"event":"stretch-blt","bitmap":[363,272],"src":[0,0,363,272],"dst":[0,0,200,300],"mode":4})"));
}

}  // namespace
