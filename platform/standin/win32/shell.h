#pragma once
// shell32's calls for files dropped on a window.

#include "win32/types.h"

// Lets files be dropped on the window (WM_DROPFILES), or no longer.
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF, the number of files dropped; otherwise the length of the file's path, and
// with a buffer, the path itself, cut to fit the buffer and ended by a zero.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
// Frees what the window system keeps for the drop.
void DragFinish(HDROP drop);
