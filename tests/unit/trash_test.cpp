// The trash: what lands where, with which info entry, and which trashes are refused. Every test
// has a home and a data home of its own on the file system of its files; no other trash is
// touched.

#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "drive_c.h"
#include "files/gio_trash.h"
#include "files/trash.h"
#include "mounted_image.h"

namespace {

namespace fs = std::filesystem;

// Moves files to the trash, mostly in forked children, and checks from the parent what landed
// there, what its info entry says and which errno a refusal gave. The fixture points HOME and
// XDG_DATA_HOME at a fresh folder before the fork, so the child inherits them, and the child's
// exit status brings the errno back as an Outcome. The tests that need another file system mount
// one, and skip where that is not possible.
struct Outcome {
    // 0 for a move that was made, -1 for one that failed, -2 when the child did not exit by
    // itself.
    int result;
    int error;  // errno when the move failed
};

// An info entry's Path as the trash's readers expect it: every byte but the unreserved ones of
// RFC 3986 and '/' written as %XX.
std::string url_escaped(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : path) {
        // Where char is signed, a byte above 0x7F would be negative and index outside the table of
        // digits.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += byte;
        } else {
            // The high half comes first: a space (0x20) becomes %20 and '!' (0x21) becomes %21, so
            // "My Report.DO!" is written "My%20Report.DO%21".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::optional<dev_t> device_of(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

class Trash : public DriveCTest {
  protected:
    void SetUp() override {
        DriveCTest::SetUp();
        // Copied into a string, because the setenv() below may make the pointer from getenv()
        // stale.
        if (const char* home_now = std::getenv("HOME")) {
            saved_home_ = home_now;
        }
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        // GIO uses the home trash only for files on the home's own file system; elsewhere the
        // paths these tests look at would stay empty.
        if (device_of(home.path()) != device_of(drive.path())) {
            GTEST_SKIP() << "the test's home and its files are on different file systems";
        }
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        if (saved_home_) {
            setenv("HOME", saved_home_->c_str(), 1);
        }
        DriveCTest::TearDown();
    }

    // Makes the move in a child process: GLib keeps the home and data home that a process shows
    // it first, and each test has its own.
    static Outcome in_child(const std::function<int()>& move) {
        const pid_t child = fork();
        if (child == 0) {
            const int result = move();
            // _exit() keeps the child from running the exit handlers and static destructors it
            // inherited from the test program. An exit status has eight bits and 0 means success,
            // so an errno outside 1 to 254 is sent as 255; ENOENT (2) arrives as {-1, 2}.
            _exit(result == 0 ? 0 : (errno > 0 && errno < 255 ? errno : 255));
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal has no exit status to read; -2 matches neither a move made nor
        // a move refused.
        if (!WIFEXITED(status)) {
            ADD_FAILURE() << "the trash move did not end normally";
            return {-2, 0};
        }
        const int code = WEXITSTATUS(status);
        return code == 0 ? Outcome{0, 0} : Outcome{-1, code};
    }
    static Outcome trash(const std::string& windows_path) {
        return in_child([&] { return platform::move_to_trash(windows_path.c_str()); });
    }

    TempFolder home;

  private:
    // Empty when HOME was not set.
    std::optional<std::string> saved_home_;
};

// The deletion date is the only part of an info entry that is not known beforehand.
void expect_info(const std::string& info, const std::string& recorded_path) {
    const std::string opening = "[Trash Info]\nPath=" + url_escaped(recorded_path) + "\n";
    // Has to stop here on a mismatch: the substr() below throws when the entry is shorter than the
    // opening.
    ASSERT_EQ(info.substr(0, opening.size()), opening);
    EXPECT_THAT(info.substr(opening.size()),
                testing::MatchesRegex(
                    "DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n"));
}

TEST_F(Trash, MovesTheFileWithItsInfoEntry) {
    drive.write("Docs/My Report.DO!", "encrypted");
    // The path is in capitals and the file on disk is not: the lookup ignores case, and the trash
    // gets the name as the disk spells it.
    ASSERT_EQ(trash("C:\\DOCS\\MY REPORT.DO!").result, 0);
    EXPECT_FALSE(fs::exists(host("Docs\\My Report.DO!")));
    EXPECT_EQ(home.read("data/Trash/files/My Report.DO!"), "encrypted");
    expect_info(home.read("data/Trash/info/My Report.DO!.trashinfo"), host("Docs\\My Report.DO!"));

    // A second file of the same name gets a name of its own, and the first stays.
    drive.write("Docs/My Report.DO!", "again");
    // The number goes before the extension, and the info entry takes the same new name while its
    // Path still gives the original one.
    ASSERT_EQ(trash("C:\\DOCS\\MY REPORT.DO!").result, 0);
    EXPECT_EQ(home.read("data/Trash/files/My Report.2.DO!"), "again");
    EXPECT_EQ(home.read("data/Trash/files/My Report.DO!"), "encrypted");
    expect_info(home.read("data/Trash/info/My Report.2.DO!.trashinfo"),
                host("Docs\\My Report.DO!"));

    const Outcome missing = trash("C:\\DOCS\\NONE");
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST_F(Trash, WithoutADataHomeTheTrashIsTheOneBelowHome) {
    // Removed before the fork, so the child sees only HOME and falls back to .local/share below
    // it.
    unsetenv("XDG_DATA_HOME");
    drive.write("NOTE.TX!", "note");
    ASSERT_EQ(trash("C:\\NOTE.TX!").result, 0);
    EXPECT_EQ(home.read(".local/share/Trash/files/NOTE.TX!"), "note");
    EXPECT_FALSE(fs::exists(host("NOTE.TX!")));
}

TEST_F(Trash, AHostPathIsTakenAsItIs) {
    // A name that no Windows path can spell.
    const auto file = drive.write("Docs/a:b?.TX!", "held");
    // The trashed file keeps ':' and '?' in its name; only the Path in its info entry has them as
    // %3A and %3F.
    ASSERT_EQ(in_child([&] { return platform::move_host_file_to_trash(file.string()); }).result, 0);
    EXPECT_EQ(home.read("data/Trash/files/a:b?.TX!"), "held");
    expect_info(home.read("data/Trash/info/a:b?.TX!.trashinfo"), file.string());

    // The first move took the file away, so the same path now leads to nothing.
    const Outcome missing =
        in_child([&] { return platform::move_host_file_to_trash(file.string()); });
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST_F(Trash, AMoveRightAfterTheLoadAheadWaitsForIt) {
    drive.write("LETTER.TX!", "letter");
    const Outcome moved = in_child([] {
        platform::prepare_trash();
        platform::prepare_trash();  // a second call starts nothing
        return platform::move_to_trash("C:\\LETTER.TX!");
    });
    ASSERT_EQ(moved.result, 0);
    EXPECT_EQ(home.read("data/Trash/files/LETTER.TX!"), "letter");
    EXPECT_FALSE(fs::exists(host("LETTER.TX!")));
}

TEST_F(Trash, AProcessThatLoadedAheadAndMovedNothingEndsNormally) {
    // exit() and not _exit(): the process's trash is ended as the program's is.
    const Outcome ended = in_child([] {
        platform::prepare_trash();
        // A crash while the process is being ended would come back as -2 instead of 0.
        std::exit(0);
        // Not reached; it gives the lambda the int result that in_child() expects.
        return 0;
    });
    EXPECT_EQ(ended.result, 0);
}

// The error tells the two failures apart: ELIBACC when the library cannot be loaded, ELIBBAD when
// it loads but lacks the calls.
struct UnusableLibraryCase {
    const char* name;
    const char* soname;
    bool ahead;  // loaded by load_ahead() rather than by the move
    int error;
};

TEST_F(Trash, AGioThatCannotBeUsedFailsEveryMoveAndTheFileStays) {
    const UnusableLibraryCase cases[] = {
        {"a library that is not there", "libkezmor-absent.so.0", false, ELIBACC},
        {"a library that is not there, loaded ahead", "libkezmor-absent.so.0", true, ELIBACC},
        {"a library without GIO's calls", "libc.so.6", false, ELIBBAD},
        {"a library without GIO's calls, loaded ahead", "libc.so.6", true, ELIBBAD},
    };
    const auto file = drive.write("LETTER.TX!", "letter");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // No child is needed here: neither library gives access to GIO, so no move gets as far as
        // showing GLib this test's home.
        platform::GioTrash trash(row.soname);
        if (row.ahead) {
            trash.load_ahead();
        }
        // The second attempt shows that the failure lasts and that errno is set anew each time,
        // since it is cleared before each move.
        for (int attempt = 0; attempt < 2; ++attempt) {
            errno = 0;
            EXPECT_EQ(trash.move(file.string()), -1);
            EXPECT_EQ(errno, row.error);
        }
        EXPECT_EQ(drive.read("LETTER.TX!"), "letter");
        EXPECT_FALSE(fs::exists(home.path() / "data/Trash"));
    }
}

TEST_F(Trash, ASystemInternalMountThatIsNotTheHomesIsRefusedAndTheFileStays) {
    fs::create_directories(host("Ram"));
    if (geteuid() != 0 || mount("tmpfs", host("Ram").c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    drive.write("Ram/LETTER.TX!", "letter");
    const Outcome refused = trash("C:\\RAM\\LETTER.TX!");
    // What the tmpfs holds is gone once it is unmounted, so the answers are gathered first and
    // checked afterwards.
    const std::string kept = drive.read("Ram/LETTER.TX!");
    const bool trash_made = fs::exists(host("Ram/.Trash-" + std::to_string(getuid())));
    umount2(host("Ram").c_str(), MNT_DETACH);
    EXPECT_EQ(refused.result, -1);
    EXPECT_EQ(refused.error, ENOTSUP);
    EXPECT_EQ(kept, "letter");
    EXPECT_FALSE(trash_made);
    EXPECT_FALSE(fs::exists(home.path() / "data/Trash/files/LETTER.TX!"));
}

struct TopTrashCase {
    const char* name;
    std::function<void(const fs::path& top)> prepare;
    int error;              // 0 when the file must land in the trash
    // Null when the move must be refused.
    const char* landed_in;  // the trash folder below the top that gets it
};

TEST_F(Trash, OnAnotherFileSystemOnlyATrashOfTheUsersOwnAtItsTopIsUsed) {
    const MountedImage disk(Driver::kernel_ext4, host("Disk"), 16);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    const std::string uid = std::to_string(getuid());
    const std::string own = ".Trash-" + uid;
    // Any id but the user's own will do: 1000, or 1001 when the test itself runs as 1000.
    const auto other_user = static_cast<uid_t>(getuid() == 1000 ? 1001 : 1000);
    const TopTrashCase cases[] = {
        {"no trash yet", [](const fs::path&) {}, 0, own.c_str()},
        {"another user's trash, open to everyone",
         [&](const fs::path& top) {
             fs::create_directory(top / own);
             ASSERT_EQ(chown((top / own).c_str(), other_user, other_user), 0);
             // Open to everyone, so that the owner and not the permissions is the reason for the
             // refusal.
             ASSERT_EQ(chmod((top / own).c_str(), 0777), 0);
         },
         ENOTSUP, nullptr},
        {"a trash that is a link to a folder",
         [&](const fs::path& top) {
             fs::create_directory(top / "elsewhere");
             // The target is relative to the link's own folder, so it leads to the "elsewhere"
             // just made beside it.
             fs::create_directory_symlink("elsewhere", top / own);
         },
         ENOTSUP, nullptr},
        {"a shared trash without the sticky bit",
         [&](const fs::path& top) {
             // The user's folder in the shared trash is ready, but mode 0777 lacks the sticky bit
             // (01000). The shared trash is passed over and the move still succeeds, into the
             // user's own trash at the top.
             fs::create_directories(top / ".Trash" / uid);
             ASSERT_EQ(chmod((top / ".Trash").c_str(), 0777), 0);
         },
         0, own.c_str()},
    };
    const fs::path top = host("Disk");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts from a clean top. Removing a path that is not there is no error, and
        // removing a link leaves its target, which is why "elsewhere" is named here as well.
        for (const char* made : {".Trash", "elsewhere"}) {
            fs::remove_all(top / made);
        }
        fs::remove_all(top / own);
        drive.write("Disk/Docs/LETTER.TX!", "letter");
        row.prepare(top);
        const Outcome moved = trash("C:\\DISK\\DOCS\\LETTER.TX!");
        EXPECT_EQ(moved.result, row.error == 0 ? 0 : -1);
        EXPECT_EQ(moved.error, row.error);
        if (row.landed_in) {
            const std::string trash = std::string("Disk/") + row.landed_in;
            EXPECT_EQ(drive.read(trash + "/files/LETTER.TX!"), "letter");
            // Below a file system's top the path is recorded from the top.
            expect_info(drive.read(trash + "/info/LETTER.TX!.trashinfo"), "Docs/LETTER.TX!");
            EXPECT_FALSE(fs::exists(host("Disk/Docs/LETTER.TX!")));
        } else {
            EXPECT_EQ(drive.read("Disk/Docs/LETTER.TX!"), "letter");
            // Only the link case has an "elsewhere", and there a wrongly placed file would turn up
            // behind the link; in the other refused case it would be in the trash folder itself.
            const fs::path refused = fs::exists(top / "elsewhere") ? top / "elsewhere" : top / own;
            EXPECT_TRUE(fs::is_empty(refused)) << "nothing was put in a trash that is not ours";
        }
        EXPECT_FALSE(fs::exists(home.path() / "data/Trash")) << "not the home trash";
    }
}

}  // namespace
