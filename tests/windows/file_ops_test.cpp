/*
 * Checks the file functions of platform and crt against the file system of the machine itself.
 * Each test has a folder of its own, so none depends on what another left. Files are mostly set up
 * and looked at through write(), read() and exists(), which use the standard library and Windows,
 * not the functions under test. Where errno is checked it is cleared first, so the value comes
 * from the call in question.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "crt/crt.h"
#include "crt/file_ops.h"
#include "crt/stream.h"
#include "crt/trash.h"

namespace {

// A fresh folder under the user's temporary folder, removed afterwards. Paths are given to the
// platform layer as the program gives them: bytes of the ANSI code page, with backslashes.
class WindowsFiles : public testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so no test works without its folder.
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        std::random_device entropy;
        // GetTempPathW ends its path with a backslash, so the name is joined on directly.
        folder_ = std::wstring(temp) + L"kezmor-test-" + std::to_wstring(entropy());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        char ansi[MAX_PATH * 2];
        // The length -1 takes the terminating null along, which the assignment to folder below
        // relies on.
        ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, folder_.c_str(), -1, ansi, sizeof ansi, nullptr,
                                      nullptr),
                  0);
        folder = ansi;
    }
    void TearDown() override {
        // This overload reports through the error code instead of throwing, so a file that cannot
        // be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
    }

    std::string path(const std::string& name) const { return folder + "\\" + name; }
    void write(const std::string& name, const std::string& content) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the function under test opens the file.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    // A missing file reads as empty text, so it takes exists() to tell that a file is gone.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    bool exists(const std::string& name) const {
        return GetFileAttributesA(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::string folder;

  private:
    std::wstring folder_;
};

TEST_F(WindowsFiles, ANewFileIsNeverMadeOverATakenNameInAnyLetterCase) {
    write("report.doc", "mine");
    errno = 0;
    EXPECT_EQ(platform::create_new_file(path("REPORT.DOC").c_str()), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read("report.doc"), "mine");

    crt::Stream made(platform::create_new_file(path("new.doc").c_str()));
    ASSERT_TRUE(made);
    ASSERT_EQ(std::fwrite("abc", 1, 3, made.get()), 3u);
    EXPECT_EQ(platform::commit_file(made.get()), 0);
    EXPECT_EQ(made.close(), 0);
    EXPECT_EQ(read("new.doc"), "abc");
}

TEST_F(WindowsFiles, RenamingNeverReplacesAFileThatHoldsTheName) {
    write("a.tmp", "new");
    write("b.doc", "old");
    errno = 0;
    EXPECT_EQ(platform::rename_new(path("a.tmp").c_str(), path("B.DOC").c_str()), -1);
    EXPECT_EQ(errno, EEXIST);
    // A refused rename must leave both files as they were, the source included.
    EXPECT_EQ(read("a.tmp"), "new");
    EXPECT_EQ(read("b.doc"), "old");

    EXPECT_EQ(platform::rename_new(path("a.tmp").c_str(), path("c.doc").c_str()), 0);
    EXPECT_FALSE(exists("a.tmp"));
    EXPECT_EQ(read("c.doc"), "new");
    EXPECT_EQ(platform::commit_folder(path("c.doc").c_str()), 0);
    EXPECT_EQ(platform::commit_path(path("c.doc").c_str()), 0);
}

TEST_F(WindowsFiles, NamesAreComparedAsTheFileSystemDoes) {
    write("one.txt", "1");
    write("two.txt", "2");
    EXPECT_TRUE(platform::names_same_file(path("one.txt").c_str(), path("ONE.TXT").c_str()));
    EXPECT_FALSE(platform::names_same_file(path("one.txt").c_str(), path("two.txt").c_str()));
    EXPECT_FALSE(platform::names_same_file(path("one.txt").c_str(), path("none.txt").c_str()));

    EXPECT_FALSE(platform::name_is_free(path("One.Txt").c_str()));
    EXPECT_TRUE(platform::name_is_free(path("three.txt").c_str()));
    // Nothing has this name, yet it does not count as free, because its folder does not exist.
    EXPECT_FALSE(platform::name_is_free(path("no folder\\three.txt").c_str()));

    EXPECT_TRUE(platform::in_same_folder(path("one.txt").c_str(), path("x.y").c_str()));
    // SUB was never created, so the step into it and back has to cancel out in the path itself.
    EXPECT_TRUE(platform::in_same_folder(path("one.txt").c_str(),
                                         (folder + "\\SUB\\..\\x.y").c_str()));
    EXPECT_FALSE(platform::in_same_folder(path("one.txt").c_str(), path("sub\\x.y").c_str()));
    EXPECT_FALSE(platform::is_link(path("one.txt").c_str()));
}

TEST_F(WindowsFiles, NamesOfTheCodePageReachTheDiskAsTheirUnicodeCharacters) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the name is given in code page 1252";
    }
    // In code page 1252 the bytes E9 and C9 are the small and capital forms of one letter, U+00E9
    // and U+00C9. The file is made by the first, looked for under its Unicode name and removed by
    // the second.
    crt::Stream made(crt::fopen(path("caf\xE9.txt").c_str(), "wb"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made.close(), 0);
    const std::wstring wide_folder(folder.begin(), folder.end());
    EXPECT_NE(GetFileAttributesW((wide_folder + L"\\caf\u00E9.txt").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(crt::remove(path("CAF\xC9.TXT").c_str()), 0);
    EXPECT_EQ(GetFileAttributesW((wide_folder + L"\\caf\u00E9.txt").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

TEST_F(WindowsFiles, TheRuntimeOpensFilesOnlyInTheProgramsModes) {
    write("data.bin", "xyz");
    ASSERT_TRUE(CreateDirectoryA(path("folder").c_str(), nullptr));
    EXPECT_EQ(crt::fopen(path("folder").c_str(), "rb"), nullptr);
    // The file exists, so it is the append mode that is refused.
    EXPECT_EQ(crt::fopen(path("data.bin").c_str(), "a"), nullptr);
    EXPECT_EQ(crt::fopen(path("missing.bin").c_str(), "rb"), nullptr);
    crt::Stream in(crt::fopen(path("DATA.BIN").c_str(), "rb"));
    ASSERT_TRUE(in);
    // One byte more than the file holds: fread returns 3, and the zero left in the last place ends
    // the string.
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, in.get()), 3u);
    EXPECT_EQ(std::string(bytes), "xyz");
    EXPECT_EQ(crt::remove(path("folder").c_str()), -1);
}

// Wine's shell may not offer the operation at all; whatever it does, a file is either gone to
// the bin with success reported, or still in its place with the failure reported.
TEST_F(WindowsFiles, TheTrashEitherTakesTheFileOrLeavesItWhereItWas) {
    write("secret.do!", "encrypted");
    errno = 0;
    const int result = platform::move_to_trash(path("secret.do!").c_str());
    if (result == 0) {
        EXPECT_FALSE(exists("secret.do!"));
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_NE(errno, 0);
        EXPECT_EQ(read("secret.do!"), "encrypted");
    }
    errno = 0;
    // A name without a file must give ENOENT whether or not the shell offers the operation.
    EXPECT_EQ(platform::move_to_trash(path("missing.do!").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
