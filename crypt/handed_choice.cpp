#include "handed_choice.h"

#include "files/handed_file.h"

// A problem is told in a box that names the file as it was handed: a typo on the command line
// shows there.
platform::HandedFile checked_handed_file(CWnd& dialog, const std::string& handed,
                                         std::size_t max_path) {
    platform::HandedFile file = platform::check_handed_file(handed);
    if (file.problem.empty() && file.windows.size() > max_path) {
        file.problem = "its path is longer than " + std::to_string(max_path) + " characters";
    }
    if (!file.problem.empty()) {
        const std::string text = "This file cannot be chosen: " + file.problem + ".\n\n" + handed;
        dialog.MessageBox(text.c_str(), "Select File", MB_ICONWARNING);
    }
    return file;
}

DialogStart handed_choice(CWnd& dialog, const std::string& handed, std::size_t max_path) {
    if (handed.empty()) {
        return {};
    }
    const platform::HandedFile file = checked_handed_file(dialog, handed, max_path);
    if (!file.problem.empty()) {
        return {};
    }
    const std::size_t slash = file.windows.rfind('\\');
    if (slash == std::string::npos) {
        return {};
    }
    // A file at a drive's root is shown in the root itself, "Z:\".
    const std::size_t folder_end = slash == 2 ? slash + 1 : slash;
    return {file.windows.substr(0, folder_end), file.windows.substr(slash + 1)};
}
