#include "waiting_files.h"

#include "handed_choice.h"

void WaitingFiles::arrive(CWnd& dialog, const std::vector<std::string>& files) {
    for (const std::string& handed : files) {
        const platform::HandedFile file = checked_handed_file(dialog, handed, longest_dialog_path);
        if (file.problem.empty()) {
            files_.push_back({handed, file.windows});
        }
    }
    if (files_.size() > 1) {
        const std::string text = "KEZMOR processes one file at a time. These " +
                                 std::to_string(files_.size()) +
                                 " files wait their turn, in this order:\n\n" + listed() +
                                 "\nEach in turn is shown in the open-file dialog when you press "
                                 "Select File, for you to confirm it there. Cancelling the dialog "
                                 "skips a file; Exit stops.";
        dialog.MessageBox(text.c_str(), "Files in Waiting", MB_ICONINFORMATION);
    }
}

std::string WaitingFiles::take_next() {
    if (files_.empty()) {
        return {};
    }
    std::string next = std::move(files_.front().handed);
    files_.pop_front();
    return next;
}

void WaitingFiles::tell_left_waiting(CWnd& dialog) const {
    if (files_.empty()) {
        return;
    }
    const std::string text =
        "These files were waiting their turn and have not been processed:\n\n" + listed();
    dialog.MessageBox(text.c_str(), "Files in Waiting", MB_ICONINFORMATION);
}

std::string WaitingFiles::listed() const {
    std::string lines;
    for (const Waiting& file : files_) {
        lines += file.shown + "\n";
    }
    return lines;
}
