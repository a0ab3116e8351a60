// The framework stand-in and the scripted backend, end to end, through the tests' probe dialog.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"
#include "test_name.h"

namespace {

// Runs the probe program to its end with a script that is written out whole beforehand. The "-"
// makes the program read its script from the standard input. The returned run holds the exit
// status, the standard error and the transcript of JSON events, which the tests compare as exact
// text, so a change in an event's wording or key order fails them.
ProgramRun probe(const std::string& script) {
    return run_program(bin_dir() + "/probe-scripted", {"-"}, script);
}

// What the probe logs before it reads its first script line. The order counts: with_opening puts
// these events at the head of an expected transcript, and LineByLine waits for them one after
// another with nothing sent yet.
const std::vector<std::string> opening = {
    R"({"event":"dialog","id":500,"caption":"Probe"})",
    R"({"event":"system-menu-append","flags":2048,"id":0,"text":""})",
    R"({"event":"system-menu-append","flags":0,"id":16,"text":"&About probe..."})",
    R"({"event":"set-icon","big":true,"icon":701})",
    R"({"event":"focus","id":10})",
    R"({"event":"paint","iconic":false})",
    R"({"event":"stretch-blt","bitmap":[2,1],"src":[0,0,2,1],"dst":[0,0,300,10],"mode":1})",
};

// Gives a full expected transcript: a copy of the opening events, then the test's own, so that the
// shared vector stays as it is for the next test.
std::vector<std::string> with_opening(std::vector<std::string> rest) {
    std::vector<std::string> all = opening;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST(ScriptedBackend, TypedTextReachesMembersAndTheDialogEndsByClose) {
    const auto run = probe("type 10 abc\ntype 11 d\\x80\\\\\nclick 20\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // Two notifications counted: the framework's own writes at start-up raise none.
    EXPECT_EQ(
        run.transcript,
        with_opening({
            R"({"event":"box-shown","owner":"main","caption":"Show","style":0,"text":"abc|d\u0080\\|2|300"})",
            R"({"event":"box","owner":"main","caption":"Show","style":0,"text":"abc|d\u0080\\|2|300","answer":1})",
            R"({"event":"dialog-end","id":500,"result":2})",
            R"({"event":"stdout","text":"DoModal gave 2"})",
            R"({"event":"exit","status":0,"how":"return"})",
        }))
        << run.all();
}

// The box's third field counts notifications. Typing x and y makes it 2, and after button 24 has
// emptied both edits it must still be 2; a notification for the clearing would make it larger.
TEST(ScriptedBackend, ClearingTheEditsFromTheMembersRaisesNoNotification) {
    const auto run = probe("type 10 x\ntype 11 y\nclick 24\nclick 20\nanswer ok\nkey esc\n");
    // The count is asserted, not just expected, because indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(run.events("box").size(), 1u) << run.all();
    EXPECT_EQ(
        run.events("box")[0],
        R"({"event":"box","owner":"main","caption":"Show","style":0,"text":"||2|300","answer":1})");
    // The escape key ends the dialog with the same result 2 as close does.
    EXPECT_EQ(run.events("dialog-end")[0], R"({"event":"dialog-end","id":500,"result":2})");
}

// Covers what can open on top of the main dialog. Button 22 runs dialog 501, whose result 1 is the
// text of the box after it; button 21 asks for a file and shows the chosen path in a yes/no box;
// menu command 600 shows a box without an owner.
TEST(ScriptedBackend, NestedDialogOpenFileAndOwnerlessBoxes) {
    const auto run = probe(
        "click 22\nkey enter\nanswer ok\n"
        "click 21\nchoose C:\\DOCS\\A FILE.TXT\nanswer no\n"
        "click 21\nchoose-cancel\n"
        "menu 600\nanswer ok\n"
        "key enter\n");
    EXPECT_EQ(run.status, 0) << run.all();
    // The whole transcript is compared, so an extra event fails too: after the cancelled choice,
    // whose result is null, no box with a path may follow. Answers are logged as numbers, 1 for ok
    // and 7 for no. The enter key ends the main dialog with 1, where close gives 2.
    const std::vector<std::string> expected = with_opening({
        R"({"event":"dialog","id":501,"caption":"Nested"})",
        R"({"event":"focus","id":1})",
        R"({"event":"dialog-end","id":501,"result":1})",
        R"({"event":"box-shown","owner":"main","caption":"Nested ended","style":0,"text":"1"})",
        R"({"event":"box","owner":"main","caption":"Nested ended","style":0,"text":"1","answer":1})",
        R"({"event":"open-file-shown","owner":"main","title":"Pick","flags":0,"max_file":64,"def_ext":"","filter":"Everything|*.*"})",
        R"({"event":"open-file","owner":"main","title":"Pick","flags":0,"max_file":64,"def_ext":"","filter":"Everything|*.*","result":"C:\\DOCS\\A FILE.TXT"})",
        R"({"event":"box-shown","owner":"main","caption":"kezmor","style":4,"text":"C:\\DOCS\\A FILE.TXT"})",
        R"({"event":"box","owner":"main","caption":"kezmor","style":4,"text":"C:\\DOCS\\A FILE.TXT","answer":7})",
        R"({"event":"open-file-shown","owner":"main","title":"Pick","flags":0,"max_file":64,"def_ext":"","filter":"Everything|*.*"})",
        R"({"event":"open-file","owner":"main","title":"Pick","flags":0,"max_file":64,"def_ext":"","filter":"Everything|*.*","result":null})",
        R"({"event":"box-shown","owner":"none","caption":"kezmor","style":64,"text":"hello"})",
        R"({"event":"box","owner":"none","caption":"kezmor","style":64,"text":"hello","answer":1})",
        R"({"event":"dialog-end","id":500,"result":1})",
        R"({"event":"stdout","text":"DoModal gave 1"})",
        R"({"event":"exit","status":0,"how":"return"})",
    });
    EXPECT_EQ(run.transcript, expected) << run.all();
}

// Two ways out that skip the dialog's normal end: button 23 leaves through exit with 4, menu
// command 601 through _exit with 5. The exit event must be the transcript's last line in both
// cases.
TEST(ScriptedBackend, ExitCallsEndTheProcessWithTheirStatus) {
    const auto normal = probe("click 23\n");
    EXPECT_EQ(normal.status, 4);
    EXPECT_EQ(normal.stderr_text, "quitting 4");
    EXPECT_EQ(normal.last(), R"({"event":"exit","status":4,"how":"exit"})");
    EXPECT_EQ(normal.events("stderr").at(0), R"({"event":"stderr","text":"quitting 4"})");

    // _exit runs no exit handlers and flushes no standard streams, so the exit event has to be
    // written out before the call.
    const auto immediate = probe("menu 601\n");
    EXPECT_EQ(immediate.status, 5);
    EXPECT_EQ(immediate.last(), R"({"event":"exit","status":5,"how":"_exit"})");
}

// Four paints are expected: the opening one, one as an icon, one after restore and one after size.
// The last stretch must follow the new width, 120 where the opening had 300, while its height
// stays 10. System command 0xF060 ends the dialog with 2, like close.
TEST(ScriptedBackend, SizingMinimisingAndSystemCommands) {
    const auto run =
        probe("minimize 34 35\nrestore\nsize 120 80\nclick 20\nanswer ok\nsyscommand 0xF060\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.events("paint"), (std::vector<std::string>{
                                       R"({"event":"paint","iconic":false})",
                                       R"({"event":"paint","iconic":true})",
                                       R"({"event":"paint","iconic":false})",
                                       R"({"event":"paint","iconic":false})",
                                   }));
    EXPECT_EQ(
        run.last("stretch-blt"),
        R"({"event":"stretch-blt","bitmap":[2,1],"src":[0,0,2,1],"dst":[0,0,120,10],"mode":1})");
    EXPECT_EQ(run.events("dialog-end").at(0), R"({"event":"dialog-end","id":500,"result":2})");
}

// A script that must fail, and why.
struct BadScript {
    const char* script;
    const char* reason;  // a piece of the message on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadScript's namespace;
// without it a failing row would not be shown by its reason.
void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.reason;
}

class ScriptFailure : public testing::TestWithParam<BadScript> {};

// Status 3 stands for a failed script and replaces the program's own: the rows with button 23 and
// menu command 601 would otherwise end with 4 and 5.
TEST_P(ScriptFailure, EndsWithStatusThreeAndSaysWhy) {
    const auto run = probe(GetParam().script);
    EXPECT_EQ(run.status, 3) << run.all();
    EXPECT_NE(run.stderr_text.find(GetParam().reason), std::string::npos) << run.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFailure,
    testing::Values(
        BadScript{"", "the script ended while the program waited for input in dialog 500"},
        BadScript{"click 20\n", "waited for an answer to the message box \"Show\""},
        BadScript{"click 20\nanswer yes\n", "line 2 (\"answer yes\"): expected \"answer ok\""},
        BadScript{"click 21\nanswer ok\n", "expected \"choose PATH\" or \"choose-cancel\""},
        BadScript{"click 21\nchoose C:\\X\nanswer ok\n",
                  "line 3 (\"answer ok\"): expected \"answer yes\" or \"answer no\""},
        BadScript{"answer ok\n", "line 1 (\"answer ok\"): no message box"},
        BadScript{"click 99\n", "dialog 500 has no button 99"},
        BadScript{"type 20 x\n", "dialog 500 has no edit 20"},
        BadScript{"type 10 \\q\n", "malformed escape"},
        BadScript{"menu 1234\n", "no menu command 1234"},
        BadScript{"# comment\n\nfly away\n", "line 3 (\"fly away\"): not an action"},
        BadScript{"close\n\nclick 20\n",
                  "line 3 (\"click 20\"): left over after the program ended with status 0"},
        BadScript{"click 23\nanswer ok\n",
                  "line 2 (\"answer ok\"): left over after the program ended with status 4"},
        BadScript{"menu 601\nclose\n",
                  "line 2 (\"close\"): left over after the program ended with status 5"}),
    [](const testing::TestParamInfo<BadScript>& row) {
        // GoogleTest requires distinct names within a suite, so the row's index goes in with the
        // reason.
        return test_name(row.index, row.param.reason);
    });

// The counterpart of the left-over rows above: only a remaining action turns the program's status
// 0 into 3.
TEST(ScriptedBackend, EmptyLinesAndCommentsAfterTheEndAreNotLeftOver) {
    const auto run = probe("close\n\n# nothing more\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(run.last(), R"({"event":"exit","status":0,"how":"return"})");
}

// An edit holds no zero byte: what is typed after one never reaches it.
TEST(ScriptedBackend, ATypedZeroByteEndsTheTypedText) {
    // The doubled backslash leaves the escape for the backend to decode; a real zero byte here
    // would cut the script short as the literal becomes a std::string. The lengths shown are 2 for
    // "ab" and 0 for the edit whose text starts with the zero.
    const auto run = probe("type 10 ab\\x00cd\ntype 11 \\x00x\nmenu 602\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(
        run.events("box").at(0),
        R"({"event":"box","owner":"main","caption":"Lengths","style":0,"text":"2|0","answer":1})");
}

// Fed a line at a time, everything the program did is in the transcript before it reads the next
// line, whatever it waits for (a dialog's opening, a nested dialog, a box that was answered) and
// wherever the script comes from: the standard input, whose reads flush the standard output
// anyway, or a named pipe given as the script's path, whose reads do not.
class LineByLine : public testing::TestWithParam<bool> {};

// Each step sends one line and then waits for the events it causes before it sends the next, so an
// event held back until a later read would leave a wait unfulfilled.
TEST_P(LineByLine, TheTranscriptIsWholeBeforeEachLineIsRead) {
    const bool named_pipe = GetParam();
    TempFolder folder;
    const std::string fifo = (folder.path() / "script").string();
    // The pipe must exist before the session starts, since its path is the program's argument.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProgramSession session(bin_dir() + "/probe-scripted", {named_pipe ? fifo : "-"});
    // Opened once the program opens its end.
    const int script = named_pipe ? ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    ASSERT_TRUE(!named_pipe || script >= 0);
    // Sends through whichever channel the row uses; a short write to the pipe counts as a failure.
    const auto send = [&](const std::string& lines) {
        return named_pipe ? ::write(script, lines.data(), lines.size()) ==
                                static_cast<ssize_t>(lines.size())
                          : session.send(lines);
    };
    for (const auto& line : opening) {
        ASSERT_TRUE(session.wait_for(line)) << line;
    }
    ASSERT_TRUE(send("click 22\n"));
    ASSERT_TRUE(session.wait_for(R"({"event":"dialog","id":501,"caption":"Nested"})"));
    ASSERT_TRUE(session.wait_for(R"({"event":"focus","id":1})"));
    ASSERT_TRUE(send("key enter\n"));
    ASSERT_TRUE(session.wait_for(
        R"({"event":"box-shown","owner":"main","caption":"Nested ended","style":0,"text":"1"})"));
    ASSERT_TRUE(send("answer ok\n"));
    // The answered box is a second event, apart from box-shown, and must also arrive before the
    // next line is sent.
    ASSERT_TRUE(session.wait_for(
        R"({"event":"box","owner":"main","caption":"Nested ended","style":0,"text":"1","answer":1})"));
    ASSERT_TRUE(send("close\n"));
    // Closing the only writing end gives the program the end of its script, which it needs to know
    // that no line is left over; this must come before finish.
    if (named_pipe) {
        ::close(script);
    }
    const auto run = session.finish();
    EXPECT_EQ(run.status, 0) << run.all();
}

INSTANTIATE_TEST_SUITE_P(Scripts, LineByLine, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "NamedPipe" : "StandardInput");
                         });

// Fed a line at a time, the program shows each box and dialog before it reads the line that
// answers it: had it kept the event in a buffer until then, no wait below would end.
TEST(ScriptedBackend, ABoxOrFileDialogIsInTheTranscriptBeforeItsAnswerIsRead) {
    ProgramSession session(bin_dir() + "/probe-scripted", {"-"});
    // Two lines go at once, but the box's answer is held back until box-shown has been seen. The
    // count in that box is 1, as only one edit was typed into.
    ASSERT_TRUE(session.send("type 10 abc\nclick 20\n"));
    ASSERT_TRUE(session.wait_for(
        R"({"event":"box-shown","owner":"main","caption":"Show","style":0,"text":"abc||1|300"})"));
    ASSERT_TRUE(session.send("answer ok\nclick 21\n"));
    ASSERT_TRUE(session.wait_for(
        R"({"event":"open-file-shown","owner":"main","title":"Pick","flags":0,"max_file":64,"def_ext":"","filter":"Everything|*.*"})"));
    ASSERT_TRUE(session.send("choose C:\\X\nanswer yes\nclose\n"));
    const auto run = session.finish();
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_EQ(
        run.events("box").at(0),
        R"({"event":"box","owner":"main","caption":"Show","style":0,"text":"abc||1|300","answer":1})");
    // The same yes/no box as in the nested test, now answered yes, which is logged as 6.
    EXPECT_EQ(
        run.events("box").at(1),
        R"({"event":"box","owner":"main","caption":"kezmor","style":4,"text":"C:\\X","answer":6})");
}

// A session that still holds lines when the program ends fails like a script file would.
TEST(ScriptedBackend, ASessionsLeftOverLineIsReadWhenItsEndCloses) {
    ProgramSession session(bin_dir() + "/probe-scripted", {"-"});
    ASSERT_TRUE(session.send("close\n"));
    // Waiting for the dialog's end makes sure that the next line comes too late to be taken as an
    // action in the dialog.
    ASSERT_TRUE(session.wait_for(R"({"event":"dialog-end","id":500,"result":2})"));
    session.send("click 20\n");
    const auto run = session.finish();
    EXPECT_EQ(run.status, 3) << run.all();
    EXPECT_NE(run.stderr_text.find("left over"), std::string::npos) << run.stderr_text;
}

}  // namespace
