#pragma once
// The program's command line, as the framework reads it for CWinApp::ParseCommandLine.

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
