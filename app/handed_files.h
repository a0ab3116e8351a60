#pragma once
// Files handed to the program: named on its command line, or dropped on the main dialog. The
// program works on one file at a time.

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

// The first of the files, which becomes the open-file dialog's choice in waiting; when there are
// more, a box owned by `dialog` tells the user that only the first is taken. Empty for none.
std::string first_handed_file(CWnd& dialog, const std::vector<std::string>& files);
