/*
 * Switches file dropping on a window on or off, and reads out and frees the list of paths that a
 * drop carries.
 */
#include "win32/shell.h"

#include <algorithm>
#include <cstring>

#include "backend/window.h"

void DragAcceptFiles(HWND window, BOOL accept) {
    if (window) {
        window->accepts_files = accept != FALSE;
    }
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
    if (!drop) {
        return 0;
    }
    if (index == 0xFFFFFFFF) {
        return static_cast<UINT>(drop->files.size());
    }
    if (index >= drop->files.size()) {
        return 0;
    }
    const std::string& path = drop->files[index];
    if (!file || size == 0) {
        return static_cast<UINT>(path.size());
    }
    // One byte is kept for the ending zero: a buffer of 4 gets 3 characters, and 3 is returned.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(file, path.data(), copied);
    file[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) {
    delete drop;
}
