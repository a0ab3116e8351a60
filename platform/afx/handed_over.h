#pragma once
// Files handed over by a second start of the program to the one already open for the same user on
// the same desktop. The framework has no class for it; a dialog program does it with the system's
// named objects and a WM_COPYDATA message to its main window, and that is written here once, over
// the port: on Windows a named mutex of the user's logon, on Linux the session bus.

#include <string>
#include <vector>

#include "win32/types.h"

// What the WM_COPYDATA of a hand-over says it is (dwData): its bytes are the files, each ended by
// a zero byte; no file at all asks the open program only to come to the front.
inline constexpr ULONG_PTR handed_over_files_data = 0x4B5A4846;  // "KZHF"

// Where the program is open already for this user on this desktop, hands it the files (absolute,
// as the command line gives them) and answers TRUE: this start is to end. Otherwise this process
// becomes the open one, and answers FALSE.
BOOL AfxHandToOpenProgram(const std::vector<std::string>& files);

// The bytes of a hand-over's WM_COPYDATA, and the files read back from them (a last file without
// its zero byte is taken as it stands).
std::string packed_handed_over(const std::vector<std::string>& files);
std::vector<std::string> unpacked_handed_over(const COPYDATASTRUCT& data);
