// The chosen file changes while a box waits: another program writes to it, an editor saves a new
// version over its name, the name is given to another file. The run then never wipes or moves
// anything but the file it read, and says what happened.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "expect_box.h"
#include "json_text.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Each entry pairs the doing with the expected result: run_with_change calls make once the awaited
// box is up, and a test then compares content_of the changed name with what after returns. Tests
// that state their expectations themselves leave after null; calling an empty std::function throws
// std::bad_function_call, so such an entry must not join a loop that uses it.
struct Change {
    const char* what;
    // Changes the file at `path`; `other` is a file of the same folder that must stay as it is.
    std::function<void(const std::string& path, const std::string& other)> make;
    // What the name holds afterwards, for a file that held `before`.
    std::function<std::string(const std::string& before, const std::string& other)> after;
};

const std::string other_content = "another file that nobody chose";

// The order matters: tests pick entries by index, 0, 1 and 5 for the changes that leave a regular
// file of its own under the name, and 1 alone for the editor. A new entry belongs at the end.
const Change changes[] = {
    {"appended to",
     [](const std::string& path, const std::string&) {
         // Appending keeps the same file under the name and only makes it longer, so a file of
         // 70000 bytes ends up with 70017.
         std::ofstream(path, std::ios::binary | std::ios::app) << "written meanwhile";
     },
     [](const std::string& before, const std::string&) { return before + "written meanwhile"; }},
    {"saved over by an editor",
     [](const std::string& path, const std::string&) {
         // The new version is written beside the file and renamed over it, so the name leads to a
         // different file from then on while the one that was read loses its name.
         std::ofstream(path + ".new", std::ios::binary) << "the editor's new version";
         fs::rename(path + ".new", path);
     },
     [](const std::string&, const std::string&) {
         return std::string("the editor's new version");
     }},
    {"replaced by a hard link to another file",
     [](const std::string& path, const std::string& other) {
         // A hard link cannot be made over an existing name, so the name is freed first.
         // Afterwards both names are one file, and a wipe through the chosen name would zero the
         // other file as well.
         fs::remove(path);
         fs::create_hard_link(other, path);
     },
     [](const std::string&, const std::string&) { return other_content; }},
    {"replaced by a symbolic link to another file",
     [](const std::string& path, const std::string& other) {
         fs::remove(path);
         // Opening the chosen name now follows the link, so a wipe that went by the name would
         // land in the other file.
         fs::create_symlink(other, path);
     },
     [](const std::string&, const std::string& other) { return "link to " + other; }},
    {"replaced by a named pipe",
     [](const std::string& path, const std::string&) {
         fs::remove(path);
         // A fatal assertion needs a function returning void, and it leaves only this lambda: the
         // run goes on after it. Opening a pipe can block until its other end is opened, so this
         // change also shows a program that would hang on the name.
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
     },
     [](const std::string&, const std::string&) { return std::string("no file"); }},
    {"rewritten at its size with its modification time put back",
     [](const std::string& path, const std::string&) {
         // Time and size are taken before the write, since the write sets a new modification time.
         const auto modified = fs::last_write_time(path);
         const auto size = fs::file_size(path);
         // Opening with in as well as out keeps the old bytes from being cut off, so the same file
         // is overwritten in place and its size stays the same throughout, 70000 bytes for a
         // sample of 70000.
         std::ofstream(path, std::ios::binary | std::ios::in) << std::string(size, 'r');
         fs::last_write_time(path, modified);  // only the change time tells
     },
     [](const std::string& before, const std::string&) { return std::string(before.size(), 'r'); }},
};

// What is under a name: its bytes, or what kind of entry it is.
std::string content_of(const std::string& path) {
    // The status is taken without following links; otherwise a link to the other file would look
    // like a regular file with that file's bytes. A missing name is no error here and ends up as
    // "no file".
    const auto status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        return "link to " + fs::read_symlink(path).string();
    }
    // This must come before the open below: a named pipe opened for reading would block until a
    // writer came.
    if (!fs::is_regular_file(status)) {
        return "no file";
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The fixture drives a live session instead of a script fixed in advance, because the change has
// to fall between a box appearing and its answer. Tests call run_while_done_waits, or
// run_with_change for another box, and look for the text built by kept_box or folder_moved_box
// among the run's boxes.
class ChangedFile : public ProgramTest {
  protected:
    // Runs a Select File on `chosen`, makes the change when `box` has opened, and answers it.
    ProgramRun run_with_change(const std::string& chosen, const std::string& box_text,
                               const std::string& box_caption, int box_style,
                               const std::string& answer_then, const Change& change) {
        auto session = start();
        // When the change is to wait for "Done.", the report that comes before it has to be
        // answered here. When the report itself is the awaited box, its answer must come first in
        // answer_then instead.
        EXPECT_TRUE(session->send(started() + "click 1000\nchoose " + chosen + "\n" +
                                  (box_text == "Done." ? "answer yes\n" : "")));
        // Waiting for the box's own line proves that the program has stopped at it. If the box
        // never comes, the expectation fails but the session is still answered and finished.
        const auto shown = session->wait_for(box_shown_line(box_caption, box_style, box_text));
        EXPECT_TRUE(shown.has_value()) << box_text;
        // The paths are fixed, whatever `chosen` says, so a caller has to choose C:\DOCS\DATA.BIN
        // for the change to hit the chosen file.
        change.make(host("Docs\\DATA.BIN"), host("Docs\\OTHER.BIN"));
        // The answer goes out only after the change is complete, so the program cannot act on the
        // file in between.
        EXPECT_TRUE(session->send(answer_then));
        return session->finish();
    }
    // The same while "Done." waits; the box that says why the file is kept is answered too.
    ProgramRun run_while_done_waits(const Change& change) {
        // Only make is called on this way, so a Change whose after is null will do.
        return run_with_change("C:\\DOCS\\DATA.BIN", "Done.", "kezmor", 0,
                               "answer ok\nanswer ok\nclose\n", change);
    }
    // The box after "Done." when the folder of C:\DOCS\DATA.BIN moved; `copy` is the copy's name.
    static std::string folder_moved_box(const std::string& direction, const std::string& copy) {
        // `copy` is a bare name such as DATA.BI!, because a full path under C:\DOCS may lead to
        // another folder by now.
        return box_line("Error", 0x30,
                        "The folder of C:\\DOCS\\DATA.BIN was moved, renamed or replaced after "
                        "Kezmor had read the file, so the file has been kept as it is.\n\nThe " +
                            direction + " copy " + copy +
                            " is beside it in that folder, wherever it is now, and holds what the "
                            "file held.",
                        1);
    }
    // The box after "Done." when C:\DOCS\DATA.BIN changed: `copy` names the copy that stays.
    static std::string kept_box(const std::string& copy) {
        // `copy` starts the sentence, so it brings its own words and the full path, as in "The
        // encrypted copy C:\DOCS\DATA.BI!".
        return box_line("Error", 0x30,
                        "C:\\DOCS\\DATA.BIN changed after Kezmor had read it, so it has been kept "
                        "as it is now.\n\n" +
                            copy + " holds what it held before.",
                        1);
    }
};

TEST_F(ChangedFile, WhileDoneWaitsNothingButTheBytesThatWereEncryptedIsWiped) {
    const std::string plain = sample(70000);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // Each round starts from an empty folder: an output left by the round before would make
        // the program refuse the file, and a link or pipe would still hold the name.
        fs::remove_all(drive.path() / "Docs");
        drive.write("Docs/DATA.BIN", plain);
        drive.write("Docs/OTHER.BIN", other_content);
        const auto run = run_while_done_waits(change);
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(run.events("box"),
                    testing::Contains(kept_box("The encrypted copy C:\\DOCS\\DATA.BI!")))
            << run.all();
        // The bytes are compared inside EXPECT_TRUE, so a mismatch does not print 70000 binary
        // bytes.
        EXPECT_TRUE(drive.read("Docs/DATA.BI!") == encrypted(plain, "secret1", "bin"));
        EXPECT_EQ(drive.read("Docs/OTHER.BIN"), other_content);
        // The expected content is worked out from the bytes before the change, so a partial wipe,
        // a removed name and a restored old version would each fail here.
        EXPECT_TRUE(content_of(host("Docs\\DATA.BIN")) ==
                    change.after(plain, host("Docs\\OTHER.BIN")))
            << "nothing wiped, nothing removed";
    }
}

TEST_F(ChangedFile, WhileTheReportWaitsTheOutputIsNotKept) {
    const std::string plain = sample(70000);
    // These three leave a regular file of its own under the name, which the checks below read and
    // list.
    for (const auto& change : {changes[0], changes[1], changes[5]}) {
        SCOPED_TRACE(change.what);
        fs::remove_all(drive.path() / "Docs");
        drive.write("Docs/DATA.BIN", plain);
        drive.write("Docs/OTHER.BIN", other_content);
        // The whole text is awaited, so the size in it has to agree with the sample made above.
        const std::string report =
            "File Name: DATA.BIN\nFile Location: C:\\DOCS\\DATA.BIN\nFile Size: 70000 bytes\n\n"
            "File Status: NOT encrypted by KEZMOR\n\nOutput file will be C:\\DOCS\\DATA.BI!\n\n"
            "Do you want to encrypt the file?\n";
        // The text is not "Done.", so run_with_change sends no early answer; the "answer yes" here
        // is the one for the report.
        const auto run = run_with_change("C:\\DOCS\\DATA.BIN", report, "Action", 0x44,
                                         "answer yes\nanswer ok\nclose\n", change);
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(run.events("box"),
                    testing::Contains(box_line(
                        "Error", 0x30,
                        "C:\\DOCS\\DATA.BIN changed while Kezmor was working on it, so its output "
                        "was not kept.\n\nThe file has not been touched: choose it again to "
                        "process what it holds now.",
                        1)))
            << run.all();
        // The exact list also rules out a temporary file left beside the input.
        EXPECT_THAT(names_in("Docs"), testing::ElementsAre("DATA.BIN", "OTHER.BIN"));
        // A wiped file would equal a string of zeros of its own length. An emptied file would too,
        // since both sides would then be empty.
        EXPECT_NE(drive.read("Docs/DATA.BIN"),
                  std::string(drive.read("Docs/DATA.BIN").size(), '\0'));
    }
}

TEST_F(ChangedFile, AnEncryptedFileThatChangedWhileDoneWaitsStaysOutOfTheTrash) {
    const std::string plain = sample(5000);
    // The content is encrypted although the name ends in BIN, and the run decrypts it: the output
    // takes the stored extension and becomes DATA.txt.
    drive.write("Docs/DATA.BIN", encrypted(plain, "secret1", "txt"));
    drive.write("Docs/OTHER.BIN", other_content);
    const auto run = run_while_done_waits(changes[1]);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"),
                testing::Contains(kept_box("The decrypted copy C:\\DOCS\\DATA.txt")))
        << run.all();
    EXPECT_EQ(drive.read("Docs/DATA.BIN"), "the editor's new version");
    EXPECT_TRUE(drive.read("Docs/DATA.txt") == plain);
    // Without the change a decrypted input goes to the trash, so finding the name there would mean
    // that the editor's version had been moved in its place.
    EXPECT_FALSE(fs::exists(home.path() / "data/Trash/files/DATA.BIN"));
}

TEST_F(ChangedFile, WhatIsEmptiedOrMovedWhileDoneWaitsIsNeitherWipedNorTrashed) {
    // The encrypted copy emptied: the plain file is the only copy left, and stays.
    const std::string plain = sample(5000);
    drive.write("Docs/DATA.BIN", plain);
    const Change emptied = {"the copy emptied",
                            [](const std::string& path, const std::string&) {
                                // Swapping the last letter for "!" gives the output's name,
                                // DATA.BIN to DATA.BI!. Opening with trunc empties it at once, and
                                // the temporary stream closes it again.
                                std::ofstream(path.substr(0, path.size() - 1) + "!",
                                              std::ios::trunc);
                            },
                            nullptr};
    auto run = run_while_done_waits(emptied);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"),
                testing::Contains(box_line("Error", 0x30,
                                           "The copy C:\\DOCS\\DATA.BI! changed or was removed "
                                           "after Kezmor had written it, so C:\\DOCS\\DATA.BIN "
                                           "has been kept as it is.",
                                           1)))
        << run.all();
    EXPECT_TRUE(drive.read("Docs/DATA.BIN") == plain);

    // The folder renamed and another made under its name: the trash gets nothing that was never
    // chosen.
    fs::remove_all(drive.path() / "Docs");
    drive.write("Docs/DATA.BIN", encrypted(plain, "secret1", "txt"));
    const Change swapped = {"the folder swapped",
                            [this](const std::string&, const std::string&) {
                                // The rename takes the file and its decrypted copy along; the
                                // write then makes a new folder with a file of the same name,
                                // which a step that went by the path would hit.
                                fs::rename(host("Docs"), host("Docs.old"));
                                drive.write("Docs/DATA.BIN", "another encrypted file");
                            },
                            nullptr};
    run = run_while_done_waits(swapped);
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.events("box"), testing::Contains(folder_moved_box("decrypted", "DATA.txt")))
        << run.all();
    // Both files are checked: the stranger under the old path is untouched, and the file that was
    // read is whole in the renamed folder with its copy beside it.
    EXPECT_EQ(drive.read("Docs/DATA.BIN"), "another encrypted file");
    EXPECT_TRUE(drive.read("Docs.old/DATA.BIN") == encrypted(plain, "secret1", "txt"));
    EXPECT_TRUE(drive.read("Docs.old/DATA.txt") == plain);
    EXPECT_FALSE(fs::exists(home.path() / "data/Trash/files/DATA.BIN"));
}

TEST_F(ChangedFile, AFolderMovedWhileDoneWaitsIsToldWithoutAPathThatLeadsElsewhere) {
    // Moved away, or moved and replaced by a link to another folder: the copy is beside the file
    // in the folder that moved, not under the path the report showed.
    const std::string plain = sample(5000);
    const Change moves[] = {
        {"renamed",
         [this](const std::string&, const std::string&) {
             fs::rename(host("Docs"), host("Moved"));
         },
         nullptr},
        {"replaced by a link to another folder",
         [this](const std::string&, const std::string&) {
             // The old path still works afterwards but leads to an empty folder, so a message
             // giving C:\DOCS\DATA.BI! would send the user to a file that is not there.
             fs::rename(host("Docs"), host("Moved"));
             fs::create_directories(host("Elsewhere"));
             fs::create_directory_symlink(host("Elsewhere"), host("Docs"));
         },
         nullptr},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        // All three are cleared, because a folder cannot be renamed onto one that still has files
        // in it. For a link, remove_all removes the link and not what it points to.
        for (const char* folder : {"Docs", "Moved", "Elsewhere"}) {
            fs::remove_all(drive.path() / folder);
        }
        drive.write("Docs/DATA.BIN", plain);
        const auto run = run_while_done_waits(move);
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_THAT(run.events("box"), testing::Contains(folder_moved_box("encrypted", "DATA.BI!")))
            << run.all();
        EXPECT_TRUE(drive.read("Moved/DATA.BIN") == plain) << "nothing wiped";
        EXPECT_TRUE(drive.read("Moved/DATA.BI!") == encrypted(plain, "secret1", "bin"));
    }
}

}  // namespace
