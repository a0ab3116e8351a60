/*
 * Sorts the arguments, in one pass from left to right, into Qt's options and files, or ends early
 * with a status and a text to print. The two tables of Qt's names decide whether an option is
 * known and whether it takes the next argument as its value. The first argument that settles the
 * outcome wins: "--help --bogus" shows the help, "--bogus --help" is an error.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qtbackend {
namespace {

// Qt's own options (QGuiApplication's, QApplication's and those of its X11 platform), which Qt
// takes with one dash or two.
constexpr std::array<std::string_view, 23> qt_options_with_value = {"platform",
                                                                    "platformpluginpath",
                                                                    "platformtheme",
                                                                    "plugin",
                                                                    "qwindowgeometry",
                                                                    "qwindowicon",
                                                                    "qwindowtitle",
                                                                    "session",
                                                                    "style",
                                                                    "stylesheet",
                                                                    "display",
                                                                    "geometry",
                                                                    "title",
                                                                    "name",
                                                                    "font",
                                                                    "fn",
                                                                    "background",
                                                                    "bg",
                                                                    "foreground",
                                                                    "fg",
                                                                    "button",
                                                                    "btn",
                                                                    "visual"};
// These take no following argument. One with a joined value, such as "-qmljsdebugger=x", is still
// recognised, as the name is compared without what follows the "=".
constexpr std::array<std::string_view, 8> qt_flags = {
    "reverse",     "widgetcount",        "nograb",       "dograb", "sync",
    "testability", "qwindowalwaysontop", "qmljsdebugger"};

constexpr const char* usage =
    "Usage: kezmor [OPTION...] [FILE...]\n"
    "Encrypts a file with a password, or decrypts a file that Kezmor encrypted.\n"
    "\n"
    "A FILE is offered in the open-file dialog: type the password twice and press\n"
    "Select File, and the dialog opens in the file's folder with its name filled in;\n"
    "confirm it there. Kezmor works on one file at a time: of several, it takes the\n"
    "first.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end the options: every argument after it is a file\n"
    "\n"
    "Qt's own options (-platform, -style, -display, ...) are taken as well.\n";

// The whole name must match, letter case included: "styles" or "Style" is unknown.
bool listed(std::string_view name, auto const& list) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Qt expects the program's name first, so the list gets one even when `arguments` is empty,
    // where front() must not be called.
    line.qt_arguments.push_back(arguments.empty() ? "kezmor" : arguments.front());
    bool options_ended = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" are files. After "--" this test comes out true for
        // everything, so a later "--help" is a file as well.
        if (options_ended || argument.size() < 2 || argument.front() != '-') {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            // The "--" itself goes into neither list.
            options_ended = true;
        } else if (argument == "--help" || argument == "-h") {
            line.exit_status = 0;
            line.output = usage;
            return line;
        } else if (argument == "--version") {
            line.exit_status = 0;
            // KEZMOR_VERSION must be a string literal, as it is joined to its neighbours at
            // compile time.
            line.output = "kezmor " KEZMOR_VERSION "\n";
            return line;
        } else {
            std::string_view name = argument;
            // "-style" and "--style" both give "style". The view points into `argument`, which
            // keeps its dashes for Qt and for the messages.
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            // Must be read before the name is cut at the "=". For "-style=fusion" it is true, the
            // name becomes "style", and the argument goes to Qt in one piece.
            const bool joined = name.find('=') != std::string_view::npos;
            name = name.substr(0, name.find('='));
            if (listed(name, qt_flags) || (joined && listed(name, qt_options_with_value))) {
                line.qt_arguments.push_back(argument);
            } else if (listed(name, qt_options_with_value) && i + 1 < arguments.size()) {
                line.qt_arguments.push_back(argument);
                // The value is taken whatever it looks like: "-style --help" hands both to Qt.
                // Moving `i` on keeps the value from being read again as a file or an option.
                line.qt_arguments.push_back(arguments[++i]);
            } else {
                line.exit_status = 2;
                // An option that takes a value gets here only as the last argument with no "=", so
                // "kezmor -style" is told that a value is needed.
                line.output = listed(name, qt_options_with_value)
                                  ? "kezmor: the option " + argument + " needs a value\n"
                                  : "kezmor: unknown option " + argument + "\n";
                line.output += "Try 'kezmor --help' for the options.\n";
                return line;
            }
        }
    }
    // exit_status is still unset, which tells the caller to go on and open the window.
    return line;
}

}  // namespace qtbackend
