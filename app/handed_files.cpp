/*
 * Gathers file paths from the command line's non-flag arguments and from a drop, whose handle the
 * caller must still release.
 */
#include "handed_files.h"

void CKezmorCommandLine::ParseParam(const char* param, BOOL flag, BOOL last) {
    CCommandLineInfo::ParseParam(param, flag, last);
    if (!flag) {
        m_files.emplace_back(param);
    }
}

std::vector<std::string> dropped_files(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The queried length leaves out the terminator: 5 characters need a 6-byte buffer, cut
        // back to 5 after the copy.
        std::string file(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        file.resize(DragQueryFileA(drop, i, file.data(), static_cast<UINT>(file.size())));
        files.push_back(std::move(file));
    }
    return files;
}
