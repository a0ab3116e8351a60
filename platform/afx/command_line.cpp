#include "afx/command_line.h"

#include "afx/winapp.h"
#include "paths/handed_path.h"

namespace {

std::vector<std::string>& command_line_files() {
    static std::vector<std::string> files;
    return files;
}

}  // namespace

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (!flag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
    }
}

namespace platform {

void set_command_line_files(std::vector<std::string> files) {
    command_line_files() = std::move(files);
}

}  // namespace platform

// The entry point has taken its own options already: what is left are files.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const std::vector<std::string>& files = command_line_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string absolute = winpath::absolute_handed_path(files[i]);
        info.ParseParam(absolute.c_str(), FALSE, i + 1 == files.size() ? TRUE : FALSE);
    }
}
