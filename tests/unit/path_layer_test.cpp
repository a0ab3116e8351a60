/*
 * Checks the way from a Windows path to a host file and back. winpath::normalise works on the text
 * alone and is tested by a table of cases; winpath::resolve looks the path up in real folders
 * below a drive's root, and winpath::host_to_windows goes the other way through drive Z:. The
 * tests that need files get a temporary drive C: through KEZMOR_DRIVE_C, which belongs to the
 * whole process and so has to be unset again after each of them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/host_to_windows.h"
#include "files/resolve.h"
#include "paths/drives.h"
#include "paths/host_path.h"
#include "paths/win_path.h"
#include "temp_folder.h"
#include "test_name.h"

namespace {

struct NormaliseCase {
    std::string input;
    std::optional<std::string> expected;  // the normalised path, or nothing when refused
};

// Quoted: a listing line that ends in a backslash would swallow the next one.
void PrintTo(const NormaliseCase& c, std::ostream* out) {
    *out << '"' << c.input.substr(0, 40) << '"';
}

class Normalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, GivesWindowsOwnForm) {
    const auto& c = GetParam();
    const auto result = winpath::normalise(c.input);
    if (!c.expected) {
        // The message is evaluated only when the expectation fails, which is when there is a
        // result to show, so an empty one is never dereferenced.
        EXPECT_FALSE(result) << winpath::to_string(*result);
    } else {
        // An assertion that ends the test, since the next line dereferences the result.
        ASSERT_TRUE(result);
        EXPECT_EQ(winpath::to_string(*result), *c.expected);
    }
}

// Used twice in one path, it gives 3 + 300 + 1 + 300 = 604 characters, well beyond the 260 of the
// classic Windows limit.
const std::string long_component(300, 'A');

// In C:\A\.\B\..\C the "." is dropped and ".." takes B back, which leaves C:\A\C; at the root ".."
// goes no higher. A closing backslash does not count as a component, so "DOCS. " before it is the
// last one and loses its dot and space. A last component of dots alone would have nothing left and
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalise,
    testing::Values(
        NormaliseCase{"C:\\DOCS\\REPORT.DOC", "C:\\DOCS\\REPORT.DOC"},
        NormaliseCase{"c:\\docs\\report.doc", "C:\\docs\\report.doc"},
        NormaliseCase{"C:/DOCS//REPORT.DOC", "C:\\DOCS\\REPORT.DOC"}, NormaliseCase{"Z:\\", "Z:\\"},
        NormaliseCase{"C:\\A\\.\\B\\..\\C", "C:\\A\\C"}, NormaliseCase{"C:\\..\\..\\X", "C:\\X"},
        // The last component loses trailing dots and spaces; an inner one only a single dot.
        NormaliseCase{"C:\\DOCS\\README.   ", "C:\\DOCS\\README"},
        NormaliseCase{"C:\\DOCS\\NOTES. . .", "C:\\DOCS\\NOTES"},
        NormaliseCase{"C:\\MY.\\README", "C:\\MY\\README"},
        NormaliseCase{"C:\\MY \\README", "C:\\MY \\README"},
        NormaliseCase{"C:\\...\\README", "C:\\...\\README"},
        NormaliseCase{"C:\\MY..\\README", "C:\\MY..\\README"},
        NormaliseCase{"C:\\DOCS. \\", "C:\\DOCS"}, NormaliseCase{"C:\\DOCS\\", "C:\\DOCS"},
        NormaliseCase{"C:\\DOCS\\...", std::nullopt},
        // Forms that name no file of a drive.
        NormaliseCase{"DOCS\\REPORT.DOC", std::nullopt},
        NormaliseCase{"C:REPORT.DOC", std::nullopt},
        NormaliseCase{"\\\\server\\share\\x", std::nullopt}, NormaliseCase{"1:\\X", std::nullopt},
        // Characters and names Windows refuses.
        NormaliseCase{"C:\\A*B", std::nullopt}, NormaliseCase{"C:\\A?B", std::nullopt},
        NormaliseCase{"C:\\A:B", std::nullopt}, NormaliseCase{"C:\\A\"B", std::nullopt},
        NormaliseCase{"C:\\A|B", std::nullopt}, NormaliseCase{"C:\\A\tB", std::nullopt},
        NormaliseCase{"C:\\DOCS\\NUL", std::nullopt},
        NormaliseCase{"C:\\DOCS\\con.txt", std::nullopt},
        NormaliseCase{"C:\\DOCS\\COM1", std::nullopt},
        NormaliseCase{"C:\\DOCS\\CONSOLE", "C:\\DOCS\\CONSOLE"},
        NormaliseCase{"C:\\DOCS\\COM0", "C:\\DOCS\\COM0"},
        // Bytes above ASCII pass untouched; length is no limit.
        NormaliseCase{"C:\\D\xC3\xA9J\xC3\x80", "C:\\D\xC3\xA9J\xC3\x80"},
        NormaliseCase{"C:\\" + long_component + "\\" + long_component,
                      "C:\\" + long_component + "\\" + long_component}),
    [](const testing::TestParamInfo<NormaliseCase>& row) {
        // The index keeps the names unique, as GoogleTest demands: the first and the third row
        // both reduce to CDOCSREPORTDOC and become Row0_ and Row2_.
        return test_name(row.index, row.param.input);
    });

// A drive C: of the test's own, with KEZMOR_DRIVE_C pointing at it.
class DriveC : public testing::Test {
  protected:
    void SetUp() override { setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1); }
    // Without this, later tests of the same process would look for drive C: in a folder that has
    // been removed.
    void TearDown() override { unsetenv("KEZMOR_DRIVE_C"); }
    std::string host(const std::string& relative) const {
        return (drive.path() / relative).string();
    }
    TempFolder drive;
};

TEST_F(DriveC, ResolvesRegardlessOfLetterCase) {
    drive.write("Docs/Report.doc", "x");
    struct Case {
        const char* path;
        winpath::Lookup lookup;
        std::string host;
    };
    // A missing file still gets a host path, made of the folder as spelt on disk and the name as
    // asked for (Docs/REPORT.DO!), so that it can be created there. Where the folder is missing or
    // the drive has no root, the host path is empty. A name that Windows refuses, such as NUL,
    // counts as unmapped too.
    const std::vector<Case> cases = {
        {"C:\\DOCS\\REPORT.DOC", winpath::Lookup::found, host("Docs/Report.doc")},
        {"c:\\docs\\report.doc", winpath::Lookup::found, host("Docs/Report.doc")},
        {"C:\\DOCS\\REPORT.DOC. .", winpath::Lookup::found, host("Docs/Report.doc")},
        {"C:\\DOCS.\\REPORT.DOC", winpath::Lookup::found, host("Docs/Report.doc")},
        {"C:\\DOCS\\REPORT.DO!", winpath::Lookup::missing, host("Docs/REPORT.DO!")},
        {"C:\\DOCS\\README.   ", winpath::Lookup::missing, host("Docs/README")},
        {"C:\\NOWHERE\\REPORT.DOC", winpath::Lookup::no_folder, ""},
        {"C:\\DOCS\\REPORT.DOC\\X", winpath::Lookup::no_folder, ""},
        {"D:\\DOCS\\REPORT.DOC", winpath::Lookup::unmapped, ""},
        {"C:\\DOCS\\NUL", winpath::Lookup::unmapped, ""},
    };
    for (const auto& c : cases) {
        const auto result = winpath::resolve(c.path);
        EXPECT_EQ(result.lookup, c.lookup) << c.path;
        EXPECT_EQ(result.host, c.host) << c.path;
    }
}

TEST_F(DriveC, NameSharedByLetterCaseNamesNeither) {
    drive.write("Docs/report.doc", "lower");
    drive.write("Docs/REPORT.DOC", "upper");
    // Only Twin contains an "a", but the folder's name already fits two folders, so the search
    // ends there without trying both.
    drive.write("Twin/a", "");
    drive.write("TWIN/b", "");
    EXPECT_EQ(winpath::resolve("C:\\DOCS\\REPORT.DOC").lookup, winpath::Lookup::ambiguous);
    // Spelling a name exactly as on disk does not settle it either.
    EXPECT_EQ(winpath::resolve("C:\\Docs\\report.doc").lookup, winpath::Lookup::ambiguous);
    EXPECT_EQ(winpath::resolve("C:\\TWIN\\A").lookup, winpath::Lookup::ambiguous);
}

TEST_F(DriveC, HostPathsBecomeWindowsPathsAndBack) {
    drive.write("Docs/Report.doc", "x");
    // These names exist on the host but would not lead back to their files: a last dot is dropped,
    // a backslash separates folders, "*" and NUL are refused, x.txt and X.TXT cannot be told
    // apart, and the folder "Dot." would lose its dot.
    drive.write("Odd/trailing.", "");
    drive.write("Odd/back\\slash", "");
    drive.write("Odd/star*", "");
    drive.write("Odd/NUL.txt", "");
    drive.write("Pair/x.txt", "");
    drive.write("Pair/X.TXT", "");
    drive.write("Dot./inner", "");

    const auto good = winpath::host_to_windows(host("Docs/Report.doc"));
    ASSERT_EQ(good.problem, "");
    // Z: stands for the host's root, so the expected path is the host path with Z: before it and
    // every slash turned: /a/b gives Z:\a\b.
    std::string expected = "Z:" + host("Docs/Report.doc");
    for (char& c : expected) {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_EQ(good.windows, expected);
    // The way back has to end at the very same file, in its own letter case.
    EXPECT_EQ(winpath::resolve(good.windows).host, host("Docs/Report.doc"));

    for (const char* refused : {"Odd/trailing.", "Odd/back\\slash", "Odd/star*", "Odd/NUL.txt",
                                "Pair/x.txt", "Dot./inner"}) {
        const auto result = winpath::host_to_windows(host(refused));
        EXPECT_NE(result.problem, "") << refused;
        EXPECT_EQ(result.windows, "") << refused;
    }
    EXPECT_NE(winpath::host_to_windows("relative/path").problem, "");
    EXPECT_EQ(winpath::host_to_windows("/").windows, "Z:\\");
}

// Unset or set empty, KEZMOR_DRIVE_C leaves drive C: beside the executable: an empty folder name
// would be the current folder.
TEST(Drives, DriveCDefaultsBesideTheExecutable) {
    // readlink adds no terminator, so the buffer starts as zeros and its last byte is kept out of
    // reach.
    char buffer[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", buffer, sizeof buffer - 1), 0);
    const std::string exe = buffer;
    for (const bool set_empty : {false, true}) {
        SCOPED_TRACE(set_empty ? "set empty" : "unset");
        if (set_empty) {
            setenv("KEZMOR_DRIVE_C", "", 1);
        } else {
            unsetenv("KEZMOR_DRIVE_C");
        }
        const auto root = winpath::drive_root('C');
        ASSERT_TRUE(root);
        // The ".." stays in the text as it is: for an executable /opt/bin/x the root is
        // /opt/bin/../share/kezmor/drive_c.
        EXPECT_EQ(*root, exe.substr(0, exe.rfind('/')) + "/../share/kezmor/drive_c");
    }
    // The last round leaves the variable unset already; clearing it here keeps that true whatever
    // the order of the rounds.
    unsetenv("KEZMOR_DRIVE_C");
    EXPECT_EQ(winpath::drive_root('Z'), "/");
    EXPECT_FALSE(winpath::drive_root('D'));
}

}  // namespace
