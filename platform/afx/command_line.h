#pragma once
// The program's command line, as the framework reads it for CWinApp::ParseCommandLine.

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "win32/types.h"

class CCommandLineInfo {
  public:
    virtual ~CCommandLineInfo() = default;
    // Called for each argument in order: flag is set for an option, last for the last argument.
    // The framework's own takes the first file as m_strFileName.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    CString m_strFileName;
};

namespace platform {

// The files that the process was started with, as its entry point read them past its own options;
// relative paths are made absolute when CWinApp::ParseCommandLine hands them on.
void set_command_line_files(std::vector<std::string> files);

}  // namespace platform
