// The command line on Windows: the arguments as Windows hands them, in UTF-16, so that any name
// reaches the program; every one of them is a file.

#include <string>

#include "afx/port.h"
#include "paths/wide_windows.h"

namespace port {

std::vector<std::string> command_line_files() {
    std::vector<std::string> files;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) {
        return files;
    }
    for (int i = 1; i < count; ++i) {
        // The program's code page is UTF-8, which carries every name; on Windows before 1903 a
        // name outside the system's code page could not be opened, and is left out.
        if (auto file = winpath::to_ansi(arguments[i])) {
            files.push_back(std::move(*file));
        }
    }
    LocalFree(arguments);
    return files;
}

}  // namespace port
