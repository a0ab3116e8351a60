// A whole run of each direction, in this process, counts its work for the taskbar: from none to
// the whole before "Done.", never back, a hundred times at most, and only on the thread that runs
// the program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "afx/winapp.h"
#include "afx/wnd.h"
#include "backend/backend.h"
#include "drive_c.h"
#include "format.h"
#include "select_file.h"
#include "temp_folder.h"
#include "windowless_backend.h"

namespace {

// What the run showed, in order: a box (its text) or a count of its work.
struct Shown {
    std::string box;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool waiting = false;  // the wait cursor was on
    bool on_this_thread = false;
};

// Plays the user of one run: chooses the file, answers every box with its first button, and
// writes down what the run showed.
class RecordingBackend final : public WindowlessBackend {
  public:
    explicit RecordingBackend(std::string chosen) : chosen_(std::move(chosen)) {}

    std::vector<Shown> shown;

    int message_box(HWND, const std::string& text, const std::string&, UINT style) override {
        shown.push_back({text, 0, 0, waiting_, std::this_thread::get_id() == runner_});
        return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override {
        return chosen_;
    }
    void set_wait_cursor(bool on) override { waiting_ = on; }
    void show_progress(std::uint64_t done, std::uint64_t total) override {
        shown.push_back({{}, done, total, waiting_, std::this_thread::get_id() == runner_});
    }

  private:
    std::string chosen_;
    bool waiting_ = false;
    std::thread::id runner_ = std::this_thread::get_id();
};

// The decryption's input goes to the trash: to one in a home of this process's own, set before
// GLib first looks (it keeps what it saw for the life of the process).
class OwnHome : public testing::Environment {
  public:
    void SetUp() override {
        home_.emplace();
        setenv("HOME", home_->path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home_->path() / "data").c_str(), 1);
    }
    void TearDown() override { home_.reset(); }

  private:
    std::optional<TempFolder> home_;
};
testing::Environment* const own_home = testing::AddGlobalTestEnvironment(new OwnHome);

class SelectFileProgress : public DriveCTest {
  protected:
    // Runs Select File on the chosen file with the password, as the main dialog does.
    static std::vector<Shown> run(const std::string& chosen) {
        RecordingBackend backend(chosen);
        CWinApp app;
        CWnd dialog;
        set_magic();
        WaitingFiles none;
        select_file(dialog, "secret1", none, [] {});
        return backend.shown;
    }

    static std::string sample(std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<char>((i * 13 + i / 4099) & 0xFF);
        }
        return bytes;
    }
};

// Checks what one run showed: counts of `total` from none up to the whole, never back, all while
// the wait cursor was on and on this thread, and the whole before the box that says "Done.".
void expect_counted_to_done(const std::vector<Shown>& shown, std::uint64_t total) {
    std::vector<std::uint64_t> counts;
    bool done_box = false;
    for (const Shown& one : shown) {
        if (one.box == "Done.") {
            done_box = true;
            EXPECT_FALSE(counts.empty()) << "counted before \"Done.\"";
            EXPECT_EQ(counts.empty() ? 0 : counts.back(), total) << "the whole at \"Done.\"";
        }
        if (!one.box.empty()) {
            continue;
        }
        EXPECT_FALSE(done_box) << "no count after \"Done.\"";
        EXPECT_EQ(one.total, total);
        EXPECT_TRUE(one.waiting) << "under the wait cursor";
        EXPECT_TRUE(one.on_this_thread) << "from the thread that runs the program";
        if (!counts.empty()) {
            EXPECT_GE(one.done, counts.back()) << "never back";
        }
        counts.push_back(one.done);
    }
    ASSERT_TRUE(done_box) << "the run ended before \"Done.\"";
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), 0u) << "none done at the start";
    EXPECT_LE(counts.size(), 101u) << "at most once a hundredth, and once at the start";
    // The copy goes through four blocks, and the output is read back beside it (as is an
    // encryption's input), counted as the first part's writer goes: the button moves with each
    // block, not at the passes' end alone.
    std::size_t between = 0;
    for (const std::uint64_t count : counts) {
        between += count > 0 && count < total ? 1 : 0;
    }
    EXPECT_GE(between, 3u);
}

TEST_F(SelectFileProgress, EachDirectionCountsItsLongPassesUpToTheWholeBeforeDone) {
    // Three blocks of 1 MiB and a part of a fourth.
    const std::string plain = sample((3 << 20) + 12345);
    drive.write("DOCS/DATA.BIN", plain);

    // The copy (3158073 bytes), then the copy and the input read back side by side.
    expect_counted_to_done(run("C:\\DOCS\\DATA.BIN"), 3 * 3158073u);
    ASSERT_FALSE(std::filesystem::exists(host("DOCS\\DATA.BIN")))
        << "the input was wiped and removed";
    ASSERT_EQ(std::filesystem::file_size(host("DOCS\\DATA.BI!")), 3158073u + 20);

    // The body copied, its checksum taken for the password on the way, and the copy read back.
    expect_counted_to_done(run("C:\\DOCS\\DATA.BI!"), 2 * 3158073u);
    // The header keeps the extension in lower case.
    EXPECT_EQ(drive.read("DOCS/DATA.bin"), plain);
}

}  // namespace
