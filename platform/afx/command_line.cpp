#include "afx/command_line.h"

#include "afx/port.h"
#include "afx/winapp.h"
#include "paths/handed_path.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (!flag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
    }
}

// Every argument is a file, made absolute against the folder the process was started in.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const std::vector<std::string> files = port::command_line_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string absolute = winpath::absolute_handed_path(files[i]);
        info.ParseParam(absolute.c_str(), FALSE, i + 1 == files.size() ? TRUE : FALSE);
    }
}
