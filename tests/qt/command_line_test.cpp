// kezmor's command line: its own options, Qt's, and the files handed to the program.

#include <gmock/gmock.h>

#include "command_line.h"
#include "test_name.h"

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// Feeds rows of arguments to read_command_line and checks how it divides them between Qt and the
// program's files. A row either lets the window open, and then both lists must match in content
// and order, or ends the process at once, and then the exit status and a part of the output are
// what counts.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> qt;         // what Qt is given after the program's name
    std::vector<std::string> files;
    int status = -1;          // -1: the window opens
    const char* output = "";  // part of what is written when the process ends at once
};

// GoogleTest finds this overload by the argument's type and prints the row's name in messages
// instead of the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class KezmorCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(KezmorCommandLine, SplitsOptionsAndFiles) {
    const LineCase& c = GetParam();
    std::vector<std::string> arguments = {"/usr/bin/kezmor"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const qtbackend::CommandLine line = qtbackend::read_command_line(arguments);
    // An absent exit status becomes -1, the default of a row's status, so one comparison covers
    // both kinds of row.
    EXPECT_EQ(line.exit_status.value_or(-1), c.status);
    EXPECT_THAT(line.output, HasSubstr(c.output));
    // Rows that end at once leave their expected lists empty without any claim about them, so the
    // comparison stops here.
    if (c.status >= 0) {
        return;
    }
    // Qt's list starts with the program's name, as an argv does; the rows leave it out.
    std::vector<std::string> qt = {"/usr/bin/kezmor"};
    qt.insert(qt.end(), c.qt.begin(), c.qt.end());
    EXPECT_THAT(line.qt_arguments, ElementsAreArray(qt));
    EXPECT_THAT(line.files, ElementsAreArray(c.files));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KezmorCommandLine,
    testing::Values(
        LineCase{"nothing", {}, {}, {}}, LineCase{"one file", {"a.txt"}, {}, {"a.txt"}},
        LineCase{"several files", {"a.txt", "/b c.doc"}, {}, {"a.txt", "/b c.doc"}},
        LineCase{"a dash alone is a file", {"-"}, {}, {"-"}},
        LineCase{"help", {"a.txt", "--help"}, {}, {}, 0, "Usage: kezmor [OPTION...] [FILE...]"},
        LineCase{"short help", {"-h"}, {}, {}, 0, "--version"},
        LineCase{"version", {"--version"}, {}, {}, 0, "kezmor " KEZMOR_VERSION "\n"},
        LineCase{"an unknown option", {"--frob", "a.txt"}, {}, {}, 2, "unknown option --frob"},
        LineCase{"Qt's option and its value",
                 {"-style", "fusion", "a.txt", "-platform", "offscreen"},
                 {"-style", "fusion", "-platform", "offscreen"},
                 {"a.txt"}},
        LineCase{"Qt's option with two dashes and a joined value",
                 {"--platform=offscreen", "-reverse", "a.txt"},
                 {"--platform=offscreen", "-reverse"},
                 {"a.txt"}},
        LineCase{"Qt's option without its value", {"-style"}, {}, {}, 2, "needs a value"},
        // A file's name is its bytes: UTF-8 or not, and whatever it looks like, it is handed on as
        // it came.
        LineCase{"files named by bytes that are not UTF-8",
                 {"X.AB\xA9", "-style", "fusion", "\xFF\xFE.txt", "L/../f%FF.txt"},
                 {"-style", "fusion"},
                 {"X.AB\xA9", "\xFF\xFE.txt", "L/../f%FF.txt"}},
        LineCase{"the end of the options",
                 {"a.txt", "--", "--help", "-style", "--"},
                 {},
                 {"a.txt", "--help", "-style", "--"}}),
    [](const auto& row) { return test_name(row.param.name); });

}  // namespace
