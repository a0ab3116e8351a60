#pragma once
// The stand-in's command line: its entry point (the Qt or scripted program's main) reads its own
// options, and hands on the files that are left, for CWinApp::ParseCommandLine.

#include <string>
#include <vector>

namespace platform {

void set_command_line_files(std::vector<std::string> files);

}  // namespace platform
