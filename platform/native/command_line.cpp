// The command line on Windows: the arguments as Windows hands them, in UTF-16, so that any name
// reaches the program; every one of them is a file.

#include <string>

#include "afx/command_line.h"
#include "afx/winapp.h"
#include "paths/handed_path.h"
#include "paths/wide_windows.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (!flag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) {
        return;
    }
    for (int i = 1; i < count; ++i) {
        // The program's code page is UTF-8, which carries every name; on Windows before 1903 a
        // name outside the system's code page could not be opened, and is left out.
        if (const auto file = winpath::to_ansi(arguments[i])) {
            const std::string absolute = winpath::absolute_handed_path(*file);
            info.ParseParam(absolute.c_str(), FALSE, i + 1 == count ? TRUE : FALSE);
        }
    }
    LocalFree(arguments);
}
