#pragma once
// Files handed to the program: named on its command line, or dropped on the main dialog. They
// wait their turn (WaitingFiles): the program works on one file at a time.

#include <string>
#include <vector>

#include "afx/command_line.h"
#include "afx/wnd.h"

class CKezmorCommandLine : public CCommandLineInfo {
  public:
    void ParseParam(const char* param, BOOL flag, BOOL last) override;

    std::vector<std::string> m_files;
};

// The files of a drop, in the order the window system gives them.
std::vector<std::string> dropped_files(HDROP drop);
