/*
 * Exercises HeldFile and NewFile on real files in the fixture's folder, with plain Windows calls
 * as the outside observer. A test usually writes its input, holds it under an ASSERT because the
 * later checks mean nothing without the hold, and then tries what another program or the holder
 * itself can do. An output is created beside a held input, filled, and only then given its name.
 * Where a test looks at errno, it clears it first, so that an old value cannot pass for the
 * result.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "failing_windows_calls.h"
#include "files/held_file.h"
#include "files/new_file.h"
#include "paths/wide_windows.h"
#include "windows_files.h"

namespace {

using platform::HeldFile;
using platform::NameState;
using platform::NewFile;

// Adds nothing to the base; TEST_F takes the suite's name from this type.
class HeldFiles : public WindowsFiles {};

TEST_F(HeldFiles, AHeldFileCanBeReadByOthersButNotWrittenRenamedOrDeleted) {
    write("plain.txt", "the plain text");
    HeldFile held;
    // The file was written in small letters, so the hold also has to find it regardless of case.
    ASSERT_EQ(held.hold(path("PLAIN.TXT")), HeldFile::Hold::held);
    // 3 + 1 + 5 + 1 + 4 characters, with no terminator counted.
    EXPECT_EQ(held.size(), 14);
    EXPECT_TRUE(others_can_open("plain.txt", GENERIC_READ));
    EXPECT_FALSE(others_can_open("plain.txt", GENERIC_WRITE));
    // Windows refuses both deleting and renaming while a handle is open that does not share
    // deletion, so held must still be alive here.
    EXPECT_FALSE(DeleteFileA(path("plain.txt").c_str()));
    EXPECT_FALSE(MoveFileA(path("plain.txt").c_str(), path("moved.txt").c_str()));
    EXPECT_TRUE(held.unchanged());
    EXPECT_TRUE(held.still_named());
    EXPECT_EQ(read("plain.txt"), "the plain text");
}

TEST_F(HeldFiles, TheWipeGoesThroughTheHeldFileAndTheRemovalThroughItsHandle) {
    write("plain.txt", "secret");
    HeldFile held;
    ASSERT_EQ(held.hold(path("plain.txt")), HeldFile::Hold::held);
    {
        // The block closes this second handle before the content is read back and the name
        // removed.
        platform::File wipe = held.reopen(true);
        ASSERT_TRUE(wipe);
        // The length is passed because the data is all NULs. Six bytes cover "secret" exactly, so
        // the file is overwritten whole and does not grow.
        ASSERT_EQ(wipe.write_at(0, "\0\0\0\0\0\0", 6), 0);
        ASSERT_EQ(wipe.sync(), 0);
    }
    EXPECT_EQ(read("plain.txt"), std::string(6, '\0'));
    EXPECT_EQ(held.remove_name(), HeldFile::Removal::removed);
    EXPECT_FALSE(exists("plain.txt"));
}

TEST_F(HeldFiles, AReadOnlyFileIsHeldForReadingAndNeitherWipedNorRemoved) {
    write("locked.txt", "keep me");
    ASSERT_TRUE(SetFileAttributesA(path("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Where writing is allowed in spite of the attribute, the refusals expected below would not
    // happen.
    if (others_can_open("locked.txt", GENERIC_WRITE)) {
        GTEST_SKIP() << "this system opens a read-only file for writing (Wine run as root)";
    }
    HeldFile held;
    ASSERT_EQ(held.hold(path("locked.txt")), HeldFile::Hold::held);
    EXPECT_TRUE(held.reopen(false));
    errno = 0;
    EXPECT_FALSE(held.reopen(true));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(held.remove_name(), HeldFile::Removal::failed);
    EXPECT_EQ(read("locked.txt"), "keep me");
}

// Wine run as root opens a read-only file for writing: its refusal is made here by the stand-in.
TEST_F(HeldFiles, AFileHeldForReadingAloneCannotBeRenamedOrDeletedEither) {
    write("locked.txt", "keep me");
    FailingWindowsCalls calls;
    calls.fail({"create_file", "input", 1}, ERROR_ACCESS_DENIED);
    HeldFile held;
    ASSERT_EQ(held.hold(path("locked.txt")), HeldFile::Hold::held);
    // Shows that the planned refusal was really met; otherwise the hold could have had write
    // access, and the rest would only repeat the ordinary case.
    ASSERT_TRUE(calls.failed());
    EXPECT_TRUE(others_can_open("locked.txt", GENERIC_READ));
    EXPECT_FALSE(others_can_open("locked.txt", GENERIC_WRITE));
    EXPECT_FALSE(DeleteFileA(path("locked.txt").c_str()));
    EXPECT_FALSE(MoveFileA(path("locked.txt").c_str(), path("moved.txt").c_str()));
    EXPECT_FALSE(held.reopen(true));
    EXPECT_TRUE(held.still_named());
    EXPECT_EQ(read("locked.txt"), "keep me");
}

TEST_F(HeldFiles, NamesInTheFolderAreFoundInAnyLetterCase) {
    write("report.doc", "input");
    write("other.do!", "someone else's");
    HeldFile held;
    ASSERT_EQ(held.hold(path("report.doc")), HeldFile::Hold::held);
    // The three answers side by side: the held file's own name, a name that another file has, and
    // a name that nothing has, each asked in capitals against files written in small letters.
    EXPECT_EQ(held.name_in_folder("REPORT.DOC"), NameState::this_file);
    EXPECT_EQ(held.name_in_folder("OTHER.DO!"), NameState::other_file);
    EXPECT_EQ(held.name_in_folder("REPORT.DO!"), NameState::free);
    EXPECT_TRUE(held.is(path("Report.Doc")));
    EXPECT_FALSE(held.is(path("other.do!")));
    // Both sides of the limit: Windows file systems take at most 255 characters in one name.
    EXPECT_TRUE(held.name_fits(std::string(255, 'a')));
    EXPECT_FALSE(held.name_fits(std::string(256, 'a')));
}

TEST_F(HeldFiles, OnlyFilesAreHeld) {
    ASSERT_TRUE(CreateDirectoryA(path("folder").c_str(), nullptr));
    HeldFile a_folder;
    EXPECT_EQ(a_folder.hold(path("folder")), HeldFile::Hold::not_regular);
    // The kind is known even though the hold was refused, so a caller can tell the user what the
    // path is.
    EXPECT_EQ(a_folder.kind(), platform::FileKind::folder);
    HeldFile device;
    // A device name counts as a path that cannot be opened, not as an irregular file.
    EXPECT_EQ(device.hold(path("CON")), HeldFile::Hold::cannot_open);
    HeldFile missing;
    errno = 0;
    EXPECT_EQ(missing.hold(path("none.txt")), HeldFile::Hold::cannot_open);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(HeldFiles, TheOutputIsNamedWithoutReplacingAnything) {
    write("report.doc", "input");
    write("taken.do!", "someone else's");
    HeldFile input;
    ASSERT_EQ(input.hold(path("report.doc")), HeldFile::Hold::held);
    NewFile output;
    // The order matters: the output exists without its final name until give_name, so its content
    // and access are complete before anyone finds it under that name.
    ASSERT_EQ(output.create_beside(input), 0);
    ASSERT_EQ(output.append("encrypted", 9), 0);
    EXPECT_EQ(output.take_access_of(input), 0);
    errno = 0;
    // The name differs from the existing file's only in case, which on Windows is still the same
    // name. The refusal must leave the output usable, as the same object is named successfully
    // below.
    EXPECT_EQ(output.give_name(input, "TAKEN.DO!"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read("taken.do!"), "someone else's");
    ASSERT_EQ(output.give_name(input, "REPORT.DO!"), 0) << std::strerror(errno);
    EXPECT_EQ(output.sync_folder(), 0);
    // Once the output has its name, discarding must not delete it; the read that follows would
    // fail if it did.
    output.discard();
    EXPECT_EQ(read("REPORT.DO!"), "encrypted");
    WIN32_FIND_DATAA found{};
    // Finding nothing is the good result here, and FindFirstFileA reports it as
    // INVALID_HANDLE_VALUE. A search handle exists, and needs closing, only when a file was left.
    HANDLE search = FindFirstFileA(path("~kezmor-*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
}

TEST_F(HeldFiles, AnOutputThatIsDiscardedLeavesNothing) {
    write("report.doc", "input");
    HeldFile input;
    ASSERT_EQ(input.hold(path("report.doc")), HeldFile::Hold::held);
    {
        // No discard is called: the end of the block, and so the destructor, has to remove the
        // partial file.
        NewFile output;
        ASSERT_EQ(output.create_beside(input), 0);
        ASSERT_EQ(output.append("partial", 7), 0);
    }
    WIN32_FIND_DATAA found{};
    // The whole folder is listed, not a pattern, so a leftover is noticed whatever its name.
    HANDLE search = FindFirstFileA(path("*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::string names;
    do {
        names += std::string(found.cFileName) + " ";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Each name is followed by a space, and the folder's own two entries come first; one more file
    // would make the string differ.
    EXPECT_EQ(names, ". .. report.doc ");
}

TEST_F(HeldFiles, NamesOfTheCodePageReachTheDiskAsTheirUnicodeCharacters) {
    // The bytes E9 and C9 used below are the small and the capital e with acute only in code pages
    // such as this one.
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the name is given in code page 1252";
    }
    std::FILE* made =
        _wfopen(winpath::to_file_name(path("caf\xE9.txt")).value_or(L"").c_str(), L"wb");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(std::fclose(made), 0);
    // Widening char by char is right only for ASCII, so the folder's path must be ASCII.
    const std::wstring wide_folder(folder.begin(), folder.end());
    // Asks by the wide name, which passes no code page: byte E9 must have become U+00E9 on the
    // disk.
    EXPECT_NE(GetFileAttributesW((wide_folder + L"\\caf\u00E9.txt").c_str()),
              INVALID_FILE_ATTRIBUTES);
    HeldFile held;
    // C9 is the capital of E9, so case is ignored beyond ASCII too.
    EXPECT_EQ(held.hold(path("CAF\xC9.TXT")), HeldFile::Hold::held);
}

// Wine's shell may not offer the operation at all; whatever it does, a file is either gone to
// the bin with success reported, or still in its place with the failure reported.
TEST_F(HeldFiles, TheTrashEitherTakesTheFileOrLeavesItWhereItWas) {
    write("secret.do!", "encrypted");
    HeldFile held;
    ASSERT_EQ(held.hold(path("secret.do!")), HeldFile::Hold::held);
    errno = 0;
    const int result = held.move_to_trash();
    // Either outcome passes, but the report and the disk must agree.
    if (result == 0) {
        EXPECT_FALSE(exists("secret.do!"));
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_NE(errno, 0);
        EXPECT_EQ(read("secret.do!"), "encrypted");
    }
}

}  // namespace
