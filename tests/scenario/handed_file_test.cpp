// A file handed to the program, on its command line or dropped on the main dialog: what the
// open-file dialog is shown with, and what the run then does.

#include <gmock/gmock.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "json_text.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

using testing::ElementsAreArray;

struct HandedCase {
    const char* name;
    std::vector<std::string> command_line;  // the files the program is started with
    std::string script;                     // {START}: the disclaimer accepted, passwords typed
    // Each open-file dialog's name field ("" for a dialog opened as it is without a handed file;
    // with a name, it opens in the handed file's folder).
    std::vector<std::string> dialogs;
    // Each box after the disclaimer: its caption, or "caption|text".
    std::vector<std::string> boxes;
    bool encrypted = false;       // whether REPORT.DOC ended up encrypted
    const char* extra = "";       // another file the case needs
    bool linux_only = false;      // names and links that only a Linux file system holds
    const char* start_in = "";    // the folder the program starts in, below the drive
    const char* folder = "Docs";  // the folder a dialog with a name opens in, below the drive
};

void PrintTo(const HandedCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string refused = "Select File|This file cannot be chosen: ";
// The box that tells of files waiting their turn, with the files' lines in place of {LIST}.
const std::string waiting =
    "Files in Waiting|KEZMOR processes one file at a time. These {N} files wait their turn, in "
    "this order:\n\n{LIST}\nEach in turn is shown in the open-file dialog when you press Select "
    "File, for you to confirm it there. Cancelling the dialog skips a file; Exit stops.";
std::string waiting_box(const std::string& count, const std::string& list) {
    std::string text = waiting;
    text.replace(text.find("{N}"), 3, count);
    text.replace(text.find("{LIST}"), 6, list);
    return text;
}
const std::string encrypt = "{START}click 1000\nchoose {W}\nanswer yes\nanswer ok\nclose\n";

class HandedFile : public ProgramTest, public testing::WithParamInterface<HandedCase> {
  protected:
    // A file of the drive as it is handed over: a host path on Linux, a Windows path on Windows.
    std::string handed(const std::string& relative) const {
        if (windows_program()) {
            std::string path = "C:\\" + relative;
            std::replace(path.begin(), path.end(), '/', '\\');
            return path;
        }
        return host(relative);
    }
    // The same as the open-file dialog returns it: on Linux, the host path on drive Z:.
    std::string in_dialog(const std::string& relative) const {
        std::string path = windows_program() ? handed(relative) : "Z:" + host(relative);
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    std::string filled(std::string text) const {
        const std::pair<std::string, std::string> tokens[] = {
            {"{START}", started()},
            // The disclaimer accepted, the handed file's refusal answered as the main dialog
            // shows, then the passwords typed.
            {"{REFUSED}", "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\n"},
            {"{F}", handed("Docs/REPORT.DOC")},
            {"{D}", handed("Docs")},
            {"{G}", handed("Docs/OTHER.TXT")},
            {"{H}", handed("Docs/THIRD.TXT")},
            {"{W}", in_dialog("Docs/REPORT.DOC")},
            {"{WG}", in_dialog("Docs/OTHER.TXT")},
            {"{WH}", in_dialog("Docs/THIRD.TXT")},
            {"{WL}", in_dialog("Docs/LINK.DOC")},
        };
        for (const auto& [token, value] : tokens) {
            for (std::size_t at = text.find(token); at != std::string::npos;
                 at = text.find(token, at + value.size())) {
                text.replace(at, token.size(), value);
            }
        }
        return text;
    }
    void make_extra(const std::string& extra) const {
        if (extra == "link") {
            std::filesystem::create_symlink("REPORT.DOC", drive.path() / "Docs/LINK.DOC");
        } else if (extra == "trailing dot") {
            drive.write("Docs/NOTES.", "notes");
        } else if (extra == "case twin") {
            drive.write("Docs/report.doc", "twin");
        } else if (extra == "far link") {
            // From Work, L leads to Docs/Inner; by the text, L/.. would be Work itself, which
            // holds a REPORT.DOC of its own.
            drive.write("Work/REPORT.DOC", "not the one through the link");
            drive.write("Work/a/placeholder", "");
            drive.write("Docs/Inner/INNER.TXT", "inner");
            std::filesystem::create_directory_symlink("../Docs/Inner", drive.path() / "Work/L");
            std::filesystem::create_symlink("REPORT.DOC", drive.path() / "Docs/LINK.DOC");
        } else if (extra == "folder link") {
            drive.write("Docs/Inner/INNER.TXT", "inner");
            std::filesystem::create_directory_symlink("Inner", drive.path() / "Docs/DIRLINK");
        } else if (extra == "long path") {
            drive.write("Docs/" + std::string(250, 'a') + "/" + std::string(250, 'b'), "long");
        }
    }
};

TEST_P(HandedFile, TheDialogOffersItAndTheUserConfirms) {
    const HandedCase& c = GetParam();
    if (c.linux_only && windows_program()) {
        GTEST_SKIP() << "a name or link that a Windows file system does not hold";
    }
    drive.write("Docs/REPORT.DOC", sample(2500));
    drive.write("Docs/OTHER.TXT", "other");
    drive.write("Docs/THIRD.TXT", "third");
    make_extra(c.extra);
    std::vector<std::string> files;
    for (const std::string& file : c.command_line) {
        files.push_back(file.front() == '{' ? filled(file) : file);
    }
    const auto run =
        run_with_files(filled(c.script), files, *c.start_in ? host(c.start_in) : std::string());
    EXPECT_EQ(run.status, 0) << run.all();

    std::vector<std::string> dialogs;
    for (const std::string& line : run.events("open-file")) {
        const auto folder = json_text(line, "initial_dir");
        const auto name = json_text(line, "initial_file");
        EXPECT_EQ(folder.has_value(), name.has_value()) << line;
        if (folder) {
            EXPECT_EQ(*folder, in_dialog(c.folder)) << line;
        }
        dialogs.push_back(name.value_or(""));
    }
    EXPECT_THAT(dialogs, ElementsAreArray(c.dialogs)) << run.all();

    std::vector<std::string> boxes;
    std::vector<std::string> expected_boxes;
    const auto all_boxes = run.events("box");
    for (std::size_t i = 1; i < all_boxes.size() && i <= c.boxes.size(); ++i) {
        const std::string caption = json_text(all_boxes[i], "caption").value_or("");
        std::string expected = filled(c.boxes[i - 1]);
        // Named as handed, made absolute from the folder the program started in.
        if (const std::size_t at = expected.find("{HANDED}"); at != std::string::npos) {
            const std::string& file = files.front();
            expected.replace(at, 8,
                             file.front() == '/' || file.find(':') == 1
                                 ? file
                                 : host(*c.start_in ? c.start_in : "") + "/" + file);
        }
        const bool with_text = expected.find('|') != std::string::npos;
        boxes.push_back(with_text ? caption + "|" + json_text(all_boxes[i], "text").value_or("")
                                  : caption);
        expected_boxes.push_back(expected);
    }
    EXPECT_EQ(all_boxes.size(), c.boxes.size() + 1) << run.all();
    EXPECT_EQ(boxes, expected_boxes);
    EXPECT_EQ(exists("Docs/REPORT.DO!"), c.encrypted);
    if (c.extra == std::string("far link")) {
        EXPECT_TRUE(exists("Work/REPORT.DOC"));
        EXPECT_FALSE(exists("Work/REPORT.DO!"));
    }
    EXPECT_EQ(exists("Docs/REPORT.DOC"), !c.encrypted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandedFile,
    testing::Values(
        HandedCase{
            "on the command line", {"{F}"}, encrypt, {"REPORT.DOC"}, {"Action", "kezmor"}, true},
        HandedCase{"dropped",
                   {},
                   "{START}drop {F}\nchoose {W}\nanswer yes\nanswer ok\nclose\n",
                   {"REPORT.DOC"},
                   {"Action", "kezmor"},
                   true},
        // Each drop offers its file once; the next Select File opens the dialog as before.
        HandedCase{"dropped twice",
                   {},
                   "{START}drop {F}\nchoose-cancel\ndrop {G}\nchoose-cancel\nclick 1000\n"
                   "choose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT", ""},
                   {}},
        // While the dialog or a box of the run is open, a drop starts nothing and is not kept.
        HandedCase{"dropped during a run",
                   {},
                   "{START}click 1000\ndrop {G}\nchoose {W}\ndrop {G}\nanswer yes\ndrop {G}\n"
                   "answer ok\nclick 1000\nchoose-cancel\nclose\n",
                   {"", ""},
                   {"Action", "kezmor"},
                   true},
        HandedCase{"dropped while a help box is open",
                   {},
                   "{START}menu 32771\ndrop {G}\nanswer ok\nclick 1000\nchoose-cancel\nclose\n",
                   {""},
                   {"KEZMOR Directions"}},
        HandedCase{"dropped while the About box is open",
                   {},
                   "{START}menu 32773\ndrop {G}\nclick 1\nclick 1000\nchoose-cancel\nclose\n",
                   {""},
                   {}},
        HandedCase{"a folder",
                   {"{D}"},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is a folder."
                              "\n\n{HANDED}"}},
        // A link that leads to a folder is no file to hand over either.
        HandedCase{"a link to a folder",
                   {"{D}/DIRLINK"},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is a folder."
                              "\n\n{HANDED}"},
                   false,
                   "folder link",
                   true},
        HandedCase{"a missing file",
                   {"{F}.GONE"},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is not an existing file."
                              "\n\n{HANDED}"}},
        // The dialog offers the link's own name; the run refuses it as it refuses a chosen link.
        HandedCase{"a link",
                   {"{D}/LINK.DOC"},
                   "{START}click 1000\nchoose {WL}\nanswer ok\nclose\n",
                   {"LINK.DOC"},
                   {"Error"},
                   false,
                   "link",
                   true},
        // Files handed together wait their turn, in the order handed: each Select File offers
        // the next, whatever the run before it came to.
        HandedCase{"several files on the command line",
                   {"{F}", "{G}"},
                   "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\nclick 1000\n"
                   "choose-cancel\nclick 1000\nchoose-cancel\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT", ""},
                   {waiting_box("2", "{W}\n{WG}\n")}},
        HandedCase{"several files dropped",
                   {},
                   "{START}drop {F}\t{G}\nanswer ok\nchoose-cancel\nclick 1000\nchoose-cancel\n"
                   "close\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {waiting_box("2", "{W}\n{WG}\n")}},
        // Three in turn: a run, a cancelled dialog, a No; then no file waits.
        HandedCase{"three files in turn",
                   {"{F}", "{G}", "{H}"},
                   "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\nclick 1000\n"
                   "choose {W}\nanswer yes\nanswer ok\nclick 1000\nchoose-cancel\nclick 1000\n"
                   "choose {WH}\nanswer no\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT", "THIRD.TXT", ""},
                   {waiting_box("3", "{W}\n{WG}\n{WH}\n"), "Action", "kezmor", "Action"},
                   true},
        HandedCase{"a run, then a No, then no file waits",
                   {"{F}", "{G}"},
                   "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\nclick 1000\n"
                   "choose {W}\nanswer yes\nanswer ok\nclick 1000\nchoose {WG}\nanswer no\n"
                   "click 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT", ""},
                   {waiting_box("2", "{W}\n{WG}\n"), "Action", "kezmor", "Action"},
                   true},
        HandedCase{"a file that cannot be chosen among them",
                   {"{F}", "{D}", "{G}"},
                   "answer yes\nanswer ok\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\n"
                   "click 1000\nchoose-cancel\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {refused + "it is a folder.\n\n{D}", waiting_box("2", "{W}\n{WG}\n")}},
        HandedCase{"a file gone by its turn",
                   {"{F}", "{F}"},
                   "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\nclick 1000\n"
                   "choose {W}\nanswer yes\nanswer ok\nclick 1000\nanswer ok\nchoose-cancel\n"
                   "close\n",
                   {"REPORT.DOC", ""},
                   {waiting_box("2", "{W}\n{W}\n"), "Action", "kezmor",
                    refused + "it is not an existing file.\n\n{F}"},
                   true},
        HandedCase{"a drop joining a file in waiting",
                   {"{F}"},
                   "{START}drop {G}\nanswer ok\nclick 1000\nchoose-cancel\nclick 1000\n"
                   "choose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {waiting_box("2", "{W}\n{WG}\n")}},
        // Files that a later start of the program hands over (the `handover` line plays it) join
        // the end of the list; unlike a drop, they press nothing, as the command line's do not.
        HandedCase{"handed over with none waiting",
                   {},
                   "{START}handover {F}\nclick 1000\nchoose {W}\nanswer yes\nanswer ok\nclose\n",
                   {"REPORT.DOC"},
                   {"Action", "kezmor"},
                   true},
        HandedCase{"handed over while a file waits",
                   {"{F}"},
                   "{START}handover {G}\nanswer ok\nclick 1000\nchoose-cancel\nclick 1000\n"
                   "choose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {waiting_box("2", "{W}\n{WG}\n")}},
        // Handed over while the open-file dialog, the report and "Done." are up: kept, and told
        // once the run has ended, in the order handed.
        HandedCase{"handed over during a run",
                   {},
                   "{START}click 1000\nhandover {G}\nchoose {W}\nhandover {G}\nanswer yes\n"
                   "handover {G}\nanswer ok\nanswer ok\nclick 1000\nchoose-cancel\nclose\n",
                   {"", "OTHER.TXT"},
                   {"Action", "kezmor", waiting_box("3", "{WG}\n{WG}\n{WG}\n")},
                   true},
        // The run took REPORT.DOC away: handed over meanwhile, it is told by name as the run ends.
        HandedCase{"handed over during a run, gone when it ends",
                   {},
                   "{START}click 1000\nchoose {W}\nanswer yes\nhandover {F}\nanswer ok\n"
                   "answer ok\nclick 1000\nchoose-cancel\nclose\n",
                   {"", ""},
                   {"Action", "kezmor", refused + "it is not an existing file.\n\n{F}"},
                   true},
        HandedCase{"handed over while a help box is open",
                   {},
                   "{START}menu 32771\nhandover {F}\t{G}\nanswer ok\nanswer ok\nclick 1000\n"
                   "choose-cancel\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {"KEZMOR Directions", waiting_box("2", "{W}\n{WG}\n")}},
        HandedCase{"handed over while the About box is open",
                   {},
                   "{START}menu 32773\nhandover {F}\nclick 1\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC"},
                   {}},
        HandedCase{"a folder handed over",
                   {},
                   "{START}handover {D}\nanswer ok\nclick 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is a folder.\n\n{D}"}},
        // The disclaimer is the open program's own, shown once: what arrives while it is up joins
        // the command line's files as the main dialog shows.
        HandedCase{"handed over during the disclaimer",
                   {"{F}"},
                   "handover {G}\nanswer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\n"
                   "click 1000\nchoose-cancel\nclick 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC", "OTHER.TXT"},
                   {waiting_box("2", "{W}\n{WG}\n")}},
        // A start with no files only brings the open program to the front.
        HandedCase{"a start with no files",
                   {},
                   "{START}handover\nclick 1000\nchoose-cancel\nclose\n",
                   {""},
                   {}},
        // The passwords are checked first; a refusal keeps the file for the next Select File.
        HandedCase{"kept over a password refusal",
                   {"{F}"},
                   "answer yes\ntype 1004 secret1\nclick 1000\nanswer ok\ntype 1004 secret1\n"
                   "type 1005 secret1\nclick 1000\nchoose-cancel\nclick 1000\nchoose-cancel\n"
                   "close\n",
                   {"REPORT.DOC", ""},
                   {"Warning"}},
        // As "kezmor.exe REPORT.DOC" typed at a prompt in the file's folder, on either platform.
        HandedCase{"a relative path",
                   {"REPORT.DOC"},
                   encrypt,
                   {"REPORT.DOC"},
                   {"Action", "kezmor"},
                   true,
                   "",
                   false,
                   "Docs"},
        HandedCase{
            "a name that ends in a dot",
            {"{D}/NOTES."},
            "{REFUSED}click 1000\nchoose-cancel\nclose\n",
            {""},
            {refused + "\"NOTES.\": its name ends in a dot or a space, which Windows file names "
                       "cannot do."
                       "\n\n{HANDED}"},
            false,
            "trailing dot",
            true},
        HandedCase{
            "a name ambiguous by letter case",
            {"{F}"},
            "{REFUSED}click 1000\nchoose-cancel\nclose\n",
            {""},
            {refused + "\"REPORT.DOC\" shares its name with another entry of its folder apart from "
                       "letter case."
                       "\n\n{HANDED}"},
            false,
            "case twin",
            true},
        HandedCase{"a path longer than the dialog takes",
                   {"{D}/" + std::string(250, 'a') + "/" + std::string(250, 'b')},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "its path is longer than 499 characters."
                              "\n\n{HANDED}"},
                   false,
                   "long path",
                   true},
        // A handed name means what the kernel opens for it: its folder is found as the kernel
        // finds it, links followed; its last name is kept, so a link there is refused by its kind.
        HandedCase{"a relative name up through a link",
                   {"L/../REPORT.DOC"},
                   encrypt,
                   {"REPORT.DOC"},
                   {"Action", "kezmor"},
                   true,
                   "far link",
                   true,
                   "Work"},
        HandedCase{"a relative name up through a folder",
                   {"a/../REPORT.DOC"},
                   "{START}click 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC"},
                   {},
                   false,
                   "far link",
                   true,
                   "Work",
                   "Work"},
        HandedCase{"a relative name after a dot",
                   {"./REPORT.DOC"},
                   "{START}click 1000\nchoose-cancel\nclose\n",
                   {"REPORT.DOC"},
                   {},
                   false,
                   "far link",
                   true,
                   "Work",
                   "Work"},
        HandedCase{"a relative name in a linked folder",
                   {"L/INNER.TXT"},
                   "{START}click 1000\nchoose-cancel\nclose\n",
                   {"INNER.TXT"},
                   {},
                   false,
                   "far link",
                   true,
                   "Work",
                   "Docs/Inner"},
        HandedCase{"a relative name whose last name is a link",
                   {"L/../LINK.DOC"},
                   "{START}click 1000\nchoose {WL}\nanswer ok\nclose\n",
                   {"LINK.DOC"},
                   {"Error"},
                   false,
                   "far link",
                   true,
                   "Work"},
        // The kernel opens nothing for a file's name followed by "..", nor for a missing folder
        // followed by "..": neither is taken for the folder that the text would leave.
        HandedCase{"a file's name and then up",
                   {"{F}/.."},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is not an existing file."
                              "\n\n{HANDED}"},
                   false,
                   "",
                   true},
        HandedCase{"a missing folder and then up",
                   {"Nowhere/../REPORT.DOC"},
                   "{REFUSED}click 1000\nchoose-cancel\nclose\n",
                   {""},
                   {refused + "it is not an existing file."
                              "\n\n{HANDED}"},
                   false,
                   "",
                   true,
                   "Docs"}),
    [](const auto& row) { return test_name(row.param.name); });

}  // namespace

namespace {

// The dialog takes a path of at most 499 characters: a handed file's path of exactly that many
// waits in it, one of 500 is refused when Select File is pressed.
class HandedPathBound : public HandedFile {};

TEST_F(HandedPathBound, ThePathOfTheLongestTheDialogTakesIsOfferedAndOneMoreIsRefused) {
    // Two folders of long names, the second as long as leaves 100 characters for the file's name.
    const std::string outer = "Docs/" + std::string(200, 'a');
    const std::string folder =
        outer + "/" + std::string(499 - (in_dialog(outer).size() + 1) - 1 - 100, 'c');
    const std::size_t prefix = in_dialog(folder).size() + 1;  // and the backslash before the name
    for (const std::size_t length : {std::size_t{499}, std::size_t{500}}) {
        SCOPED_TRACE(length);
        ASSERT_LT(prefix, length - 5);
        ASSERT_LE(length - prefix, 255u) << "the test's folder is too deep for the bound";
        const std::string name = std::string(length - prefix - 4, 'b') + ".TXT";
        drive.write(folder + "/" + name, "bound");
        ASSERT_EQ(in_dialog(folder + "/" + name).size(), length);
        // One past the bound is refused as the main dialog shows, before the passwords.
        const std::string opening =
            length == 500 ? "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\n"
                          : started();
        const auto run = run_with_files(opening + "click 1000\nchoose-cancel\nclose\n",
                                        {handed(folder + "/" + name)});
        EXPECT_EQ(run.status, 0) << run.all();
        const auto dialogs = run.events("open-file");
        ASSERT_EQ(dialogs.size(), 1u) << run.all();
        EXPECT_EQ(json_text(dialogs[0], "initial_file").value_or(""),
                  length == 499 ? name : std::string())
            << run.all();
        const auto boxes = run.events("box");
        EXPECT_EQ(boxes.size(), length == 499 ? 1u : 2u) << run.all();
        if (length == 500) {
            EXPECT_EQ(json_text(boxes.back(), "text"),
                      "This file cannot be chosen: its path is longer than 499 characters.\n\n" +
                          handed(folder + "/" + name));
        }
    }
}

// A file at the top of a drive (or of the Linux file system) waits in the dialog opened in that
// drive's root, "Z:\" or "C:\", not in the drive's current folder ("Z:").
TEST_F(HandedPathBound, AFileAtTheRootOpensTheDialogInTheRoot) {
    std::string file;
    std::string root;
    if (windows_program()) {
        drive.write("AT_ROOT.TXT", "at the root");
        file = handed("AT_ROOT.TXT");
        root = "C:\\";
    } else {
        if (geteuid() != 0) {
            GTEST_SKIP() << "a file at the top of the file system needs root";
        }
        file = "/kezmor-at-root-" + std::to_string(getpid()) + ".txt";
        std::ofstream(file) << "at the root";
        root = "Z:\\";
    }
    const auto run = run_with_files(started() + "click 1000\nchoose-cancel\nclose\n", {file});
    if (!windows_program()) {
        std::filesystem::remove(file);
    }
    EXPECT_EQ(run.status, 0) << run.all();
    const auto dialogs = run.events("open-file");
    ASSERT_EQ(dialogs.size(), 1u) << run.all();
    EXPECT_EQ(json_text(dialogs[0], "initial_dir"), root) << run.all();
    EXPECT_EQ(json_text(dialogs[0], "initial_file"), file.substr(file.find_last_of("/\\") + 1));
}

}  // namespace

namespace {

// A wrong password ends the program, as it always does; the files still waiting are named first,
// so that none is left unsaid.
class FilesLeftWaiting : public HandedFile {};

TEST_F(FilesLeftWaiting, AreNamedBeforeAWrongPasswordEndsTheProgram) {
    const std::string stored = encrypted(sample(3000), "secret2", "txt");
    drive.write("Docs/DATA.TX!", stored);
    drive.write("Docs/OTHER.TXT", "other");
    const auto run = run_with_files(
        "answer yes\nanswer ok\ntype 1004 secret1\ntype 1005 secret1\nclick 1000\nchoose " +
            in_dialog("Docs/DATA.TX!") + "\nanswer yes\nanswer ok\nanswer ok\n",
        {handed("Docs/DATA.TX!"), handed("Docs/OTHER.TXT")});
    EXPECT_EQ(run.status, 1) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 5u) << run.all();
    EXPECT_EQ(json_text(boxes[3], "text"), "You entered an invalid password.");
    EXPECT_EQ(json_text(boxes[4], "caption"), "Files in Waiting");
    EXPECT_EQ(json_text(boxes[4], "text"),
              "These files were waiting their turn and have not been processed:\n\n" +
                  in_dialog("Docs/OTHER.TXT") + "\n");
    EXPECT_TRUE(drive.read("Docs/DATA.TX!") == stored);
    EXPECT_TRUE(exists("Docs/OTHER.TXT"));
}

}  // namespace

namespace {

// A later start hands over and is let go at once; the open program comes to the front each time,
// with files or without.
class HandedOver : public HandedFile {};

TEST_F(HandedOver, EachHandOverIsTakenAndBringsTheMainDialogToTheFront) {
    drive.write("Docs/REPORT.DOC", "report");
    const auto run = run_with_files(started() + "handover " + handed("Docs/REPORT.DOC") +
                                        "\nhandover\nclick 1000\nchoose-cancel\nclose\n",
                                    {});
    EXPECT_EQ(run.status, 0) << run.all();
    const auto taken = run.events("handover-taken");
    const auto front = run.events("front");
    ASSERT_EQ(taken.size(), 2u) << run.all();
    ASSERT_EQ(front.size(), 2u) << run.all();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(taken[i].find("\"taken\":true"), std::string::npos) << taken[i];
        EXPECT_EQ(json_text(front[i], "window"), "main");
    }
}

}  // namespace
