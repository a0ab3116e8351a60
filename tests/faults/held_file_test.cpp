// A run holds the file it read: what is not an ordinary file, what has other names, what is the
// key file under another name, is refused before anything is written; and the output never gives
// more people access than the input did.

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "json_text.h"
#include "program_fixture.h"

namespace {

using testing::HasSubstr;

// Answers yes to the report and ok to the box that ends the work. Decrypting asks for the same
// answers, so the hard-link test below uses this script for a .TX! file as well.
std::string encrypt_script(const std::string& windows_path) {
    return ProgramTest::started() + "click 1000\nchoose " + windows_path +
           "\nanswer yes\nanswer ok\nclose\n";
}

// Only the refusal's box is answered: a run that went on would find the script ended.
std::string refused_script(const std::string& windows_path) {
    return ProgramTest::started() + "click 1000\nchoose " + windows_path + "\nanswer ok\nclose\n";
}

// Keeps the boxes in the order they were shown. A box without a text gives an empty string, so the
// result has one entry for each box event.
std::vector<std::string> box_texts(const ProgramRun& run) {
    std::vector<std::string> texts;
    for (const auto& box : run.events("box")) {
        texts.push_back(json_text(box, "text").value_or(""));
    }
    return texts;
}

using HeldFile = ProgramTest;

// Builds a table of targets, adds a symbolic link to each, then runs the program once per row and
// compares the drive with a snapshot taken before the first run.
TEST_F(HeldFile, WhatIsNoOrdinaryFileIsRefusedUnopened) {
    std::filesystem::create_directories(host("Docs\\Folder"));
    // A plain open of a pipe for reading waits until a writer comes, and none does here, so a run
    // that opened it that way would hang instead of showing its box.
    ASSERT_EQ(mkfifo(host("Docs\\PIPE").c_str(), 0600), 0);
    struct Row {
        std::string name;      // what the run is given
        std::string host;      // what it is on the host
        const char* kind;      // as the box names it
        std::string skip_why;  // non-empty when the row cannot be made here
    };
    std::vector<Row> rows = {
        {"C:\\DOCS\\PIPE", host("Docs\\PIPE"), "a named pipe", ""},
        {"C:\\DOCS\\FOLDER", host("Docs\\Folder"), "a folder", ""},
        {"Z:\\DEV\\NULL", "/dev/null", "a character device", ""},
        {"Z:\\DEV\\ZERO", "/dev/zero", "a character device", ""},
    };
    // A socket, where its path fits a socket address.
    const std::string socket_path = host("Docs\\SOCK");
    // Zeroed first, so that the bytes of sun_path after the copied path are null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Strictly less, because strcpy also writes the terminating null: with a sun_path of 108
    // bytes, as on Linux, a path of 107 fits and one of 108 does not.
    const bool socket_fits = socket_path.size() < sizeof address.sun_path;
    if (socket_fits) {
        std::strcpy(address.sun_path, socket_path.c_str());
        // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
        ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    // The row is added even when the path does not fit, so that the loop below prints why it was
    // skipped.
    rows.push_back({"C:\\DOCS\\SOCK", socket_path, "a socket",
                    socket_fits ? "" : "the drive's path is too long for a socket address"});
    // A block device, where the machine has one to look at (it is never opened).
    std::string block;
    for (const char* candidate : {"loop0", "sda", "vda", "nvme0n1", "ram0"}) {
        struct stat info {};
        // The first candidate that is a block device is kept: once block is set, the others are
        // not looked at.
        if (block.empty() && ::stat(("/dev/" + std::string(candidate)).c_str(), &info) == 0 &&
            S_ISBLK(info.st_mode)) {
            block = candidate;
        }
    }
    std::string block_name = block;
    for (char& c : block_name) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. Only the chosen name is in capitals, as in Z:\DEV\LOOP0; the host path
        // keeps loop0.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    rows.push_back({"Z:\\DEV\\" + block_name, "/dev/" + block, "a block device",
                    block.empty() ? "this machine shows no block device" : ""});
    // A link to each is a link, whatever it leads to.
    const std::size_t targets = rows.size();
    for (std::size_t i = 0; i < targets; ++i) {
        const std::string link = "LINK" + std::to_string(i);
        // A target that could not be made gets no link, but its link row is still added below with
        // the same reason to skip.
        if (rows[i].skip_why.empty()) {
            std::filesystem::create_symlink(rows[i].host, host("Docs\\" + link));
        }
        rows.push_back(
            {"C:\\DOCS\\" + link, host("Docs\\" + link), "a symbolic link", rows[i].skip_why});
    }
    // Taken once the pipe, the socket and the links are all in place, so that any difference later
    // comes from a run.
    const auto before = snapshot();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.skip_why.empty()) {
            std::printf("skipped %s: %s\n", row.name.c_str(), row.skip_why.c_str());
            continue;
        }
        // The local variable hides the fixture's method of the same name, even in its own
        // initializer, so the call needs this->.
        const auto run = this->run(refused_script(row.name));
        EXPECT_EQ(run.status, 0) << run.all();
        // The whole text must match, so the kind named has to be exact: a link to a pipe must be
        // called a symbolic link, not a named pipe.
        EXPECT_THAT(box_texts(run),
                    testing::Contains(row.name + " is " + row.kind +
                                      ", not an ordinary file.\n\nKezmor works on ordinary files "
                                      "only. Nothing has been written."))
            << run.all();
        EXPECT_TRUE(snapshot() == before);
    }
    ::close(sock);
}

// Hard links share one set of bytes, so zeroing the input after an encryption would destroy the
// content under its other name too. A decryption moves its input to the trash instead, which
// leaves the bytes under the other name as they were.
TEST_F(HeldFile, AFileWithOtherNamesIsNotEncryptedButMayBeDecrypted) {
    drive.write("Docs/DATA.TXT", sample(5000));
    std::filesystem::create_directories(host("Backup"));
    std::filesystem::create_hard_link(host("Docs\\DATA.TXT"), host("Backup\\DATA.TXT"));
    const auto before = snapshot();
    const auto refused = run(refused_script("C:\\DOCS\\DATA.TXT"));
    EXPECT_EQ(refused.status, 0) << refused.all();
    EXPECT_THAT(box_texts(refused),
                testing::Contains(HasSubstr("C:\\DOCS\\DATA.TXT has 1 other name(s) (hard "
                                            "links)")));
    EXPECT_TRUE(snapshot() == before) << "neither name wiped, no output";

    drive.write("Docs/NOTES.TX!", encrypted("plain notes", "secret1", "txt"));
    std::filesystem::create_hard_link(host("Docs\\NOTES.TX!"), host("Backup\\NOTES.TX!"));
    const auto decrypted = run(encrypt_script("C:\\DOCS\\NOTES.TX!"));
    EXPECT_EQ(decrypted.status, 0) << decrypted.all();
    EXPECT_EQ(drive.read("Docs/NOTES.txt"), "plain notes");
    // Relies on encrypted() giving the same bytes each time for the same arguments.
    EXPECT_EQ(drive.read("Backup/NOTES.TX!"), encrypted("plain notes", "secret1", "txt"));
}

// Windows drops dots and spaces at the end of a name and ignores letter case, so the first three
// spellings all reach the key file. The fourth is a hard link with an unrelated name, which no
// comparison of names could catch.
TEST_F(HeldFile, TheKeyFileIsRefusedUnderEveryNameThatReachesIt) {
    const std::string key = installed_key_file();
    std::filesystem::create_directories(host("Docs"));
    std::filesystem::create_hard_link(host("KEZMOR\\KEZMOR.DTA"), host("Docs\\KEY.BIN"));
    for (const std::string chosen : {"C:\\KEZMOR\\KEZMOR.DTA ", "C:\\KEZMOR\\KEZMOR.DTA.",
                                     "C:\\kezmor\\kezmor.dta. .", "C:\\DOCS\\KEY.BIN"}) {
        SCOPED_TRACE(chosen);
        const auto run = this->run(refused_script(chosen));
        EXPECT_EQ(run.status, 0) << run.all();
        const auto boxes = run.events("box");
        // The refusal is expected as the second box; the assertion stops the test before boxes[1]
        // is read from a shorter list.
        ASSERT_GE(boxes.size(), 2u) << run.all();
        EXPECT_EQ(json_text(boxes[1], "caption"), "Not Allowed") << run.all();
        EXPECT_THAT(json_text(boxes[1], "text").value_or(""),
                    testing::StartsWith("The KEZMOR.DTA file is a special file\n"));
        EXPECT_EQ(drive.read("KEZMOR/KEZMOR.DTA"), key);
    }
}

// The input's name already fills the 255 bytes a name may have, so an output name that is any
// longer cannot be created.
TEST_F(HeldFile, AnOutputNameLongerThanTheFileSystemHoldsIsRefusedFirst) {
    const std::string name(255, 'N');
    drive.write("Docs/" + name, "plain content");
    const auto before = snapshot();
    const auto run = this->run(refused_script("C:\\DOCS\\" + name));
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(box_texts(run),
                testing::Contains(HasSubstr("is longer than the folder's file system can hold")));
    EXPECT_TRUE(snapshot() == before);
}

// At the bound and one past it: an output name of 255 bytes is made, one of 256 refused.
TEST_F(HeldFile, AnOutputNameOfTheLongestTheFileSystemHoldsIsMade) {
    const struct {
        std::string chosen;  // 255 bytes, as the longest name the file system holds
        bool made;
    } rows[] = {
        {std::string(251, 'N') + ".TXT", true},  // NNN...N.TX!, 255 bytes
        {std::string(252, 'N') + ".TX", false},  // NNN...N.TX!, 256 bytes
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.made ? "255 bytes" : "256 bytes");
        std::filesystem::remove_all(drive.path() / "Docs");
        drive.write("Docs/" + row.chosen, "plain content");
        const auto run = this->run(row.made ? started() + "click 1000\nchoose C:\\DOCS\\" +
                                                  row.chosen + "\nanswer yes\nanswer ok\nclose\n"
                                            : refused_script("C:\\DOCS\\" + row.chosen));
        EXPECT_EQ(run.status, 0) << run.all();
        // The last letter of .TXT is replaced, which keeps the length at 251 + 4 = 255; .TX has no
        // third letter to replace, so the name grows to 252 + 4 = 256.
        const std::string output = std::string(row.made ? 251 : 252, 'N') + ".TX!";
        EXPECT_EQ(exists("Docs\\" + output), row.made) << run.all();
        // A completed encryption removes its input, and a refused one leaves it, so exactly one of
        // the two names exists after each run.
        EXPECT_EQ(exists("Docs\\" + row.chosen), !row.made);
    }
}

TEST_F(HeldFile, TheOutputTakesTheInputsGroupOwnerAndAccessEntries) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "setting another owner and group needs root";
    }
    drive.write("Docs/SHARED.TXT", sample(3000));
    const std::string input = host("Docs\\SHARED.TXT");
    ASSERT_EQ(::chown(input.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(input.c_str(), 0640), 0);
    // A default entry of the folder would let user 4444 read every new file in it.
    const std::string setfacl = program_in_path("setfacl");
    const bool acl = !setfacl.empty();
    if (acl) {
        // Set after the input was written: a default entry is inherited only by files created
        // later, so the input has no such entry and an output made in this folder could pick it
        // up.
        const auto set = run_program(setfacl, {"-d", "-m", "u:4444:rw", host("Docs")}, "");
        ASSERT_EQ(set.status, 0) << set.all();
    }
    const auto run = this->run(encrypt_script("C:\\DOCS\\SHARED.TXT"));
    ASSERT_EQ(run.status, 0) << run.all();
    struct stat output {};
    ASSERT_EQ(::stat(host("Docs\\SHARED.TX!").c_str(), &output), 0);
    EXPECT_EQ(output.st_uid, 4242u) << "the file's owner keeps the only copy";
    EXPECT_EQ(output.st_gid, 4343u);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(output.st_mode & 07777, 0640u);
    // Without setfacl the owner, group and mode have still been checked above; only the last check
    // is skipped.
    if (!acl) {
        GTEST_SKIP() << "setfacl is not installed: the access entries were not tried";
    }
    char value[256];
    // A file whose access is fully described by its mode has no such attribute, and the call then
    // returns -1. The mode alone would not settle it, since with access entries its group bits
    // show their mask.
    EXPECT_EQ(::getxattr(host("Docs\\SHARED.TX!").c_str(), "system.posix_acl_access", value,
                         sizeof value),
              -1)
        << "no access entry beyond the input's";
}

}  // namespace
