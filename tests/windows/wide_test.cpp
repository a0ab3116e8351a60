/*
 * Checks how names in the process's code page become UTF-16 and back, and how long paths get the
 * prefix that lifts the classic limit. The code page tests skip themselves unless that page is
 * 1252. The tests of prefixes and limits only compare strings and lengths, while the last one
 * creates real folders and a file under the fixture's folder and removes them again.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "files/regular_file.h"
#include "paths/wide_windows.h"
#include "windows_files.h"

namespace {

// GetACP gives the process's own code page, so a manifest that asks for UTF-8 makes this false
// even on a system set to 1252.
bool code_page_is_1252() {
    return GetACP() == 1252;
}

TEST(Wide, CodePageTextBecomesUtf16AndBack) {
    if (!code_page_is_1252()) {
        GTEST_SKIP() << "the expectations are those of code page 1252";
    }
    // "café€" in code page 1252, and the same text as UTF-16.
    const std::string ansi = "caf\xE9\x80";
    const std::wstring wide = L"caf\u00E9\u20AC";
    EXPECT_EQ(winpath::to_wide(ansi), wide);
    EXPECT_EQ(winpath::to_ansi(wide), ansi);
}

TEST(Wide, ACharacterOutsideTheCodePageHasNoAnsiForm) {
    if (!code_page_is_1252()) {
        GTEST_SKIP() << "the expectations are those of code page 1252";
    }
    EXPECT_FALSE(winpath::to_ansi(L"key\u4E2D.txt").has_value());
    EXPECT_FALSE(winpath::to_ansi(L"\u0141odz").has_value());
}

struct LongForm {
    const wchar_t* full;
    const wchar_t* prefixed;
};

class WideLongForm : public testing::TestWithParam<LongForm> {};

TEST_P(WideLongForm, FullPathsTakeThePrefixThatLiftsTheLimit) {
    EXPECT_EQ(winpath::long_path_form(GetParam().full), GetParam().prefixed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WideLongForm,
    testing::Values(LongForm{L"C:\\DOCS\\A.TXT", L"\\\\?\\C:\\DOCS\\A.TXT"},
                    LongForm{L"z:\\a", L"\\\\?\\z:\\a"},
                    LongForm{L"\\\\server\\share\\A.TXT", L"\\\\?\\UNC\\server\\share\\A.TXT"},
                    LongForm{L"\\\\?\\C:\\DOCS\\A.TXT", L"\\\\?\\C:\\DOCS\\A.TXT"},
                    LongForm{L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share"},
                    LongForm{L"\\\\.\\COM1", L"\\\\.\\COM1"},
                    // No full path: a relative one, a drive's current folder, a root of no drive.
                    LongForm{L"DOCS\\A.TXT", L"DOCS\\A.TXT"}, LongForm{L"C:A.TXT", L"C:A.TXT"},
                    LongForm{L"\\DOCS\\A.TXT", L"\\DOCS\\A.TXT"}, LongForm{L"1:\\A", L"1:\\A"},
                    LongForm{L"", L""}));

// With MAX_PATH at 260, a length of 248 still passes as it is and 249 is the first to need the
// prefix: a folder's path must leave room for an 8.3 name of 12 characters.
TEST(Wide, OnlyPathsBeyondTheFoldersLimitNeedTheLongForm) {
    EXPECT_FALSE(winpath::needs_long_path_form(0));
    EXPECT_FALSE(winpath::needs_long_path_form(MAX_PATH - 12));
    EXPECT_TRUE(winpath::needs_long_path_form(MAX_PATH - 11));
    EXPECT_TRUE(winpath::needs_long_path_form(40000));
}

TEST(Wide, AShortPathGoesToTheCallsAsItIs) {
    EXPECT_EQ(winpath::to_file_name("C:\\DOCS\\..\\A.TXT. "), L"C:\\DOCS\\..\\A.TXT. ");
}

TEST(Wide, ALongPathIsMadeFullAsWindowsReadsItAndPrefixed) {
    // The folder alone has 253 characters. Windows does not normalise a prefixed path, so "sub\.."
    // and the trailing dot and space must be resolved before the prefix goes on.
    const std::string folder = "C:\\" + std::string(250, 'd');
    const auto name = winpath::to_file_name(folder + "\\sub\\..\\A.TXT. ");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, L"\\\\?\\C:\\" + std::wstring(250, L'd') + L"\\A.TXT");
}

using WideFiles = WindowsFiles;

TEST_F(WideFiles, AFileBeyondTheClassicLimitIsWrittenReadAndRemoved) {
    std::string deep = folder;
    // This prefixed path is built by hand beside the plain one, so that the setup and the check
    // after the deletion do not rely on to_file_name.
    std::wstring prefixed = L"\\\\?\\" + *winpath::to_wide(folder);
    // Four levels of 81 characters, separator included, add 324, which is past MAX_PATH whatever
    // the length of the folder.
    for (int level = 0; level < 4; ++level) {
        const std::string part(80, static_cast<char>('a' + level));
        deep += "\\" + part;
        prefixed += L"\\" + std::wstring(part.begin(), part.end());
        ASSERT_TRUE(CreateDirectoryW(prefixed.c_str(), nullptr)) << GetLastError();
    }
    const std::string file = deep + "\\LONG.TXT";
    ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));

    // If the conversion fails, the empty name makes the open fail and the assertion below stops
    // the test.
    const std::wstring name = winpath::to_file_name(file).value_or(L"");
    std::FILE* out = _wfopen(name.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite("deep", 1, 4, out), 4u);
    EXPECT_EQ(std::fclose(out), 0);
    // Given the plain path without the prefix, so RegularFile has to cope with the length itself.
    EXPECT_EQ(platform::RegularFile(file.c_str()).state(), platform::FileState::regular);
    std::FILE* in = _wfopen(name.c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    char read[8] = {};
    EXPECT_EQ(std::fread(read, 1, sizeof read, in), 4u);
    std::fclose(in);
    EXPECT_EQ(std::string(read), "deep");
    EXPECT_TRUE(DeleteFileW(name.c_str())) << GetLastError();
    EXPECT_EQ(GetFileAttributesW((prefixed + L"\\LONG.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
    // The test's folder is removed by short names: its deep folders go first.
    for (int level = 0; level < 4; ++level) {
        // A folder must be empty to be removed, so the deepest goes first and the path then loses
        // its last part.
        EXPECT_TRUE(RemoveDirectoryW(prefixed.c_str())) << GetLastError();
        prefixed.erase(prefixed.rfind(L'\\'));
    }
}

}  // namespace
