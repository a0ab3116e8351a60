#include "handed_choice.h"

#include "files/handed_file.h"

namespace {

// The handed file as the dialog would take it; `problem` says why it would not, after a box that
// names the file as it was handed (a typo on the command line shows there).
platform::HandedFile checked(CWnd& dialog, const std::string& handed, std::size_t max_path) {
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

}  // namespace

std::string handed_file_to_offer(CWnd& dialog, const std::string& handed, std::size_t max_path) {
    if (handed.empty() || !checked(dialog, handed, max_path).problem.empty()) {
        return {};
    }
    return handed;
}

DialogStart handed_choice(CWnd& dialog, const std::string& handed, std::size_t max_path) {
    if (handed.empty()) {
        return {};
    }
    const platform::HandedFile file = checked(dialog, handed, max_path);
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
