// What a name typed into the open-file dialog stands for: a table of typed names against a small
// folder tree, each with the file, folder or refusal it must give.

#include "typed_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

using Kind = qtbackend::TypedPath::Kind;

// The host path as drive Z: names it: the oracle is the plain rule, / becomes \.
std::string on_z(const std::filesystem::path& host) {
    std::string windows = "Z:" + host.string();
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

class TypedPath : public testing::Test {
  protected:
    void SetUp() override {
        root.write("Docs/Letter.txt", "a");
        root.write("Docs/README", "b");
        root.write("Docs/Report.TXT", "c");
        root.write("Docs/twin.txt", "d");
        root.write("Docs/TWIN.TXT", "e");
        root.write("Docs/back\\slash", "f");
        root.write("Docs/Sub/inner.txt", "g");
        root.write("drive/DOCS/NOTE.TXT", "h");
        root.write("drive/Letter.txt", "i");
        root.write("Docs/spaced.txt ", "j");
        root.write("Docs/spaced.txt", "k");
        root.write("Docs/Note.bak.TXT", "l");
        root.write("Docs/v1.0/notes.TXT", "m");
        root.write("Docs/X.AB\xA9", "n");
        root.write("Docs/X.AB\xEF\xBF\xBD", "o");
        std::filesystem::create_directory_symlink(root.path() / "drive/DOCS",
                                                  root.path() / "Docs/Away");
        setenv("KEZMOR_DRIVE_C", (root.path() / "drive").c_str(), 1);
        context.folder = (root.path() / "Docs").string();
        context.home = root.path().string();
        context.default_ext = "TXT";
        context.must_exist = true;
        context.max_path = 500;
    }

    TempFolder root;
    qtbackend::TypedPathContext context;
};

struct Row {
    std::string typed;
    Kind kind;
    std::string expected;  // file: the Windows path; folder: the host path below the root;
                           // refused: a part of the reason
};

TEST_F(TypedPath, NamesTypedAsOnWindowsOrAsOnLinux) {
    const std::string docs = on_z(root.path() / "Docs");
    const std::string root_path = root.path().string();
    const Row rows[] = {
        {"Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {"letter.TXT", Kind::file, docs + "\\Letter.txt"},  // letter case: the one entry
        {"LETTER", Kind::file, docs + "\\Letter.txt"},      // the default extension too
        {"README", Kind::file, docs + "\\README"},          // exists: nothing appended
        {"Report", Kind::file, docs + "\\Report.TXT"},
        {"Sub", Kind::folder, "/Docs/Sub"},
        {"sub", Kind::folder, "/Docs/Sub"},
        {"~", Kind::folder, ""},
        {"~/docs/letter.txt", Kind::file, docs + "\\Letter.txt"},
        {"../Docs/./Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {"Sub\\..\\Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {"\"" + root_path + "/Docs/Letter.txt\"", Kind::file, docs + "\\Letter.txt"},
        {root_path + "/Docs/Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {root_path + "/Docs", Kind::folder, "/Docs"},
        {"C:\\DOCS\\NOTE.TXT", Kind::file, "C:\\DOCS\\NOTE.TXT"},
        {"c:/docs/note", Kind::file, "C:\\docs\\note.TXT"},
        {"C:\\Docs", Kind::folder, "/drive/DOCS"},
        {docs + "\\letter.txt", Kind::file, docs + "\\letter.txt"},  // as typed, made whole
        // Names are bytes: a name that is not UTF-8 is that file, never its lookalike.
        {"X.AB\xA9", Kind::file, docs + "\\X.AB\xA9"},
        {"x.ab\xA9", Kind::file, docs + "\\X.AB\xA9"},
        {"X.AB\xEF\xBF\xBD", Kind::file, docs + "\\X.AB\xEF\xBF\xBD"},
        {"twin.txt", Kind::refused, "apart from letter case"},
        {"Twin.txt", Kind::refused, "matches more than one entry"},
        {"nosuch.bin", Kind::refused, "not an existing file"},
        {"nosuch", Kind::refused, "not an existing file"},
        {"back\\slash", Kind::refused, "cannot hold"},
        {"Nowhere/x.txt", Kind::refused, "a folder on its path does not exist"},
        {"D:\\x.txt", Kind::refused, "only drives C: and Z:"},
        {"C:\\a*b.txt", Kind::refused, "not a full Windows path"},
        {"", Kind::refused, "no name"},
        // A name that ends in a space is that name, never the one without the space.
        {"spaced.txt ", Kind::refused, "ends in a dot or a space"},
        {root_path + "/Docs/spaced.txt ", Kind::refused, "ends in a dot or a space"},
        {"spaced.txt", Kind::file, docs + "\\spaced.txt"},
        // The default extension only for a name that has none; a dot in a folder's name is none.
        {"Note.bak", Kind::refused, "not an existing file"},
        {"v1.0/notes", Kind::file, docs + "\\v1.0\\notes.TXT"},
        {"V1.0\\NOTES", Kind::file, docs + "\\v1.0\\notes.TXT"},
        // ".." in a typed absolute path takes away the name before it, by the text: whether that
        // name exists or leads elsewhere through a link does not matter.
        {root_path + "/Docs/Sub/../Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {root_path + "/Docs/Nowhere/../Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {root_path + "/Docs/Away/../Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {"/../.." + root_path + "/Docs/Letter.txt", Kind::file, docs + "\\Letter.txt"},
        {docs + "\\Away\\..\\Letter.txt", Kind::file, docs + "\\Letter.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("typed: " + row.typed);
        const qtbackend::TypedPath path = qtbackend::interpret_typed_path(row.typed, context);
        ASSERT_EQ(path.kind, row.kind) << path.problem;
        switch (row.kind) {
            case Kind::file:
                EXPECT_EQ(path.windows, row.expected);
                break;
            case Kind::folder:
                EXPECT_EQ(std::filesystem::path(path.host), root.path().string() + row.expected);
                break;
            case Kind::refused:
                EXPECT_NE(path.problem.find(row.expected), std::string::npos) << path.problem;
                break;
        }
    }
}

TEST_F(TypedPath, APathLongerThanTheCallerHasRoomForIsRefused) {
    const std::string windows = on_z(root.path() / "Docs") + "\\Letter.txt";
    context.max_path = windows.size() + 1;
    EXPECT_EQ(qtbackend::interpret_typed_path("Letter.txt", context).kind, Kind::file);
    context.max_path = windows.size();
    const qtbackend::TypedPath path = qtbackend::interpret_typed_path("Letter.txt", context);
    EXPECT_EQ(path.kind, Kind::refused);
    EXPECT_NE(path.problem.find("longer than"), std::string::npos) << path.problem;
}

TEST_F(TypedPath, WithoutTheMustExistFlagAMissingNameIsTakenWithTheDefaultExtension) {
    context.must_exist = false;
    const qtbackend::TypedPath path = qtbackend::interpret_typed_path("Fresh", context);
    EXPECT_EQ(path.kind, Kind::file);
    EXPECT_EQ(path.windows, on_z(root.path() / "Docs") + "\\Fresh.TXT");
    const qtbackend::TypedPath with_extension =
        qtbackend::interpret_typed_path("Fresh.doc", context);
    EXPECT_EQ(with_extension.kind, Kind::file);
    EXPECT_EQ(with_extension.windows, on_z(root.path() / "Docs") + "\\Fresh.doc");
}

}  // namespace
