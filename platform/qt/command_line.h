#pragma once
// kezmor's command line, read before the window system is opened: --help and --version answer
// without a display, Qt's own options go on to Qt, and the rest are files handed to the program.

#include <optional>
#include <string>
#include <vector>

namespace qtbackend {

struct CommandLine {
    std::vector<std::string> qt_arguments;  // the program's name, then Qt's options
    std::vector<std::string> files;
    // Set when the process ends without a window: with this status, after `output` on the
    // standard output (status 0) or on the standard error.
    std::optional<int> exit_status;
    std::string output;
};

CommandLine read_command_line(const std::vector<std::string>& arguments);

}  // namespace qtbackend
