// The reasons the program's own boxes give on Windows: the system's words for the Windows error
// that the file layer took errno from, not the C library's text for errno.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/errno_windows.h"
#include "files/error_text.h"
#include "files/held_file.h"
#include "windows_files.h"

namespace {

// Puts a Windows error in place, lets the file layer turn it into errno, and compares the text
// then given for that errno with the system's own message, fetched here directly. The text depends
// on the error recorded last as well as on errno, so each test records its failure just before
// asking. Other cases cover a reason in the program's own words, an errno that does not match the
// record, and a file held open elsewhere.
std::string raw_message(DWORD code) {
    char buffer[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   buffer, sizeof buffer, nullptr);
    return buffer;
}

struct Recorded {
    DWORD code;
    int errno_value;
};

class SystemWords : public testing::TestWithParam<Recorded> {};

// The text is the system's message, without the period and line break that end it.
TEST_P(SystemWords, AreTheReasonWithoutTheirEnd) {
    SetLastError(GetParam().code);
    EXPECT_EQ(platform::fail_with_last_error(), -1);
    ASSERT_EQ(errno, GetParam().errno_value);
    const std::string text = platform::error_text(errno);
    const std::string raw = raw_message(GetParam().code);
    ASSERT_FALSE(text.empty());
    // rfind() from position 0 can match only at the start, so this asks whether the message begins
    // with the text.
    EXPECT_EQ(raw.rfind(text, 0), 0u) << raw;
    // What was cut off may be only periods, spaces and line breaks; a lost word would be found
    // here.
    EXPECT_EQ(raw.substr(text.size()).find_first_not_of(". \r\n"), std::string::npos) << raw;
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text, std::strerror(errno));
}

// The first two share EACCES but have different messages, so errno alone cannot give the right
// words.
INSTANTIATE_TEST_SUITE_P(Errors, SystemWords,
                         testing::Values(Recorded{ERROR_ACCESS_DENIED, EACCES},
                                         Recorded{ERROR_WRITE_PROTECT, EACCES},
                                         Recorded{ERROR_DISK_FULL, ENOSPC},
                                         Recorded{ERROR_FILE_NOT_FOUND, ENOENT},
                                         Recorded{ERROR_CRC, EIO}));

TEST(ErrorText, ASharingViolationSaysThatAnotherProgramUsesTheFile) {
    for (const auto code :
         {static_cast<DWORD>(ERROR_SHARING_VIOLATION), static_cast<DWORD>(ERROR_LOCK_VIOLATION)}) {
        SetLastError(code);
        platform::fail_with_last_error();
        EXPECT_EQ(platform::error_text(errno), "another program is using the file");
    }
}

TEST(ErrorText, AShellResultIsToldInTheSystemsWords) {
    // E_NOTIMPL is an HRESULT, not a plain Windows error code; the system has a message for it all
    // the same.
    platform::fail_with(ENOTSUP, static_cast<unsigned long>(E_NOTIMPL));
    const std::string raw = raw_message(static_cast<DWORD>(E_NOTIMPL));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.rfind(platform::error_text(ENOTSUP), 0), 0u);
    EXPECT_NE(platform::error_text(ENOTSUP), "Unknown error");
}

TEST(ErrorText, TheProgramsOwnReasonIsToldAsItIs) {
    platform::fail_with_reason(EXDEV, "its drive has no Recycle Bin");
    EXPECT_EQ(platform::error_text(EXDEV), "its drive has no Recycle Bin");
}

TEST(ErrorText, AnErrnoTheFileLayerDidNotSetIsTheCLibrarysText) {
    SetLastError(ERROR_ACCESS_DENIED);
    platform::fail_with_last_error();
    // The record belongs to EACCES, so asking about ENOSPC must not bring up its words.
    EXPECT_EQ(platform::error_text(ENOSPC), std::strerror(ENOSPC));
    // With 0 there is no Windows error to describe, and the C library's text is used even for the
    // errno just set.
    platform::fail_with(EIO, 0);
    EXPECT_EQ(platform::error_text(EIO), std::strerror(EIO));
}

TEST(ErrorText, TheTrashIsTheRecycleBin) {
    EXPECT_STREQ(platform::trash_name(), "Recycle Bin");
}

using HeldByAnother = WindowsFiles;

TEST_F(HeldByAnother, AFileAnotherProgramHoldsIsToldAsSuch) {
    write("BUSY.TXT", "busy");
    // The share mode of 0 refuses every other open of the file while this handle lives, even from
    // the same process.
    HANDLE other = CreateFileA(path("BUSY.TXT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    platform::HeldFile held;
    EXPECT_EQ(held.hold(path("BUSY.TXT")), platform::HeldFile::Hold::cannot_open);
    EXPECT_EQ(platform::error_text(errno), "another program is using the file");
    CloseHandle(other);
}

}  // namespace
