/*
 * Carries out the open-file call by copying the caller's pointers into a request, asking the
 * backend and writing the chosen path back into the caller's buffer. last_error is shared by all
 * calls: each one clears it, and only a path that does not fit sets it.
 */
#include "win32/commdlg.h"

#include <cstring>

#include "backend/backend.h"

namespace {
DWORD last_error = 0;
}  // namespace

DWORD CommDlgExtendedError() {
    return last_error;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* request) {
    last_error = 0;
    if (!request || !request->lpstrFile || request->nMaxFile == 0) {
        return FALSE;
    }
    platform::OpenFileRequest ask;
    ask.owner = request->hwndOwner;
    ask.title = request->lpstrTitle ? request->lpstrTitle : "Open";
    // Steps over each text and its zero until it meets an empty one, so the list must end with a
    // second zero.
    for (const char* text = request->lpstrFilter; text && *text; text += std::strlen(text) + 1) {
        ask.filter.emplace_back(text);
    }
    ask.flags = request->Flags;
    ask.max_file = request->nMaxFile;
    ask.def_ext = request->lpstrDefExt ? request->lpstrDefExt : "";
    ask.initial_dir = request->lpstrInitialDir ? request->lpstrInitialDir : "";
    ask.initial_file.assign(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
    const platform::OwnerDisabled modal(request->hwndOwner);
    const auto chosen = platform::backend().open_file(ask);
    if (!chosen) {
        return FALSE;
    }
    // The terminator needs room too: with nMaxFile 260, a path of 259 characters fits.
    if (chosen->size() + 1 > request->nMaxFile) {
        last_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(request->lpstrFile, chosen->c_str(), chosen->size() + 1);
    const size_t slash = chosen->rfind('\\');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen->rfind('.');
    request->nFileOffset = static_cast<WORD>(name);
    // A dot before the file name does not count: C:\a.b\notes has its name at 7 and gets 12, its
    // length, as the extension's offset.
    request->nFileExtension =
        static_cast<WORD>(dot == std::string::npos || dot < name ? chosen->size() : dot + 1);
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
        const std::string title = chosen->substr(name, request->nMaxFileTitle - 1);
        std::memcpy(request->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return TRUE;
}
