// The Select File command. The run takes hold of the chosen file at the analysis and works on that
// open file to the end: every later step asks whether it is still the file that was read, so that
// nothing but the bytes that were encrypted is ever wiped.
//
// The output is written beside the input, read back and proven, flushed to the disk and only then
// given its name; nothing is ever written over an existing file, and the input is touched only
// after "Done.". After a decryption the encrypted input goes to the trash: its 16-bit signature
// cannot prove a decryption right, so its only copy is not destroyed.

#include "select_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "afx/winapp.h"
#include "analysis.h"
#include "files/error_text.h"
#include "files/trash.h"
#include "format.h"
#include "handed_choice.h"
#include "key_file.h"
#include "long_password.h"
#include "progress/work_progress.h"
#include "proven_output.h"
#include "run_messages.h"
#include "run_progress.h"
#include "runtime/crt.h"
#include "shred.h"
#include "transform.h"
#include "win32/commdlg.h"

namespace {

constexpr DWORD max_file = longest_dialog_path + 1;

// One run's view of its input and output, and the boxes it shows.
class Run {
  public:
    Run(CWnd& dialog, const std::string& password, WaitingFiles& waiting,
        const std::function<void()>& end_dialog)
        : dialog_(dialog), password_(password), waiting_(waiting), end_dialog_(end_dialog) {}

    void operator()();

  private:
    bool choose_file();
    bool load_key_material();
    bool analyse();
    bool may_process();
    bool confirm();
    void create_unnamed_output();
    std::uint64_t long_pass_bytes() const;
    bool check_decryption_password();
    bool password_matches(RunProgress* progress);
    bool password_of_copy_matches(std::uint16_t stored_crc);
    bool write_output();
    bool prove_output();
    bool commit_output();
    void finish_input();
    void shred_input();

    void warn(const std::string& text, const char* caption = "Error") {
        dialog_.MessageBox(text.c_str(), caption, MB_ICONWARNING);
    }
    void tell(const std::string& text) { dialog_.MessageBox(text.c_str(), nullptr, MB_OK); }
    [[noreturn]] void end_process() {
        end_dialog_();
        crt::exit(1);
    }
    [[noreturn]] void tell_invalid_password() {
        tell("You entered an invalid password.");
        waiting_.tell_left_waiting(dialog_);
        end_process();
    }
    bool output_failed(const std::string& why) {
        const bool removed = output_.discard();
        // A file that changed under the run is the reason for whatever went wrong with it.
        if (!input_.unchanged()) {
            warn(changed_during_run_text(input_file));
        } else if (!removed) {
            warn(partly_kept_text(output_file, why, output_.leftover()));
        } else {
            warn(not_kept_text(output_file, why));
        }
        return false;
    }

    // The input could not be read: the output goes, and the user hears what failed.
    bool input_failed(int error) {
        if (!output_.discard()) {
            warn(partly_kept_text(output_file,
                                  std::string("the chosen file could not be read (") +
                                      platform::error_text(error) + ")",
                                  output_.leftover()));
        } else if (!input_.unchanged()) {
            warn(changed_during_run_text(input_file));
        } else {
            warn(unreadable_text(input_file, error));
        }
        return false;
    }

    CWnd& dialog_;
    const std::string& password_;
    WaitingFiles& waiting_;
    const std::function<void()>& end_dialog_;

    platform::HeldFile input_;
    ProvenOutput output_;
    // How a decryption's output came to be before its password was checked. not_tried: an
    // encryption; not_offered: the file system has no unnamed files, so the output gets a
    // temporary name after the check.
    enum class EarlyOutput { not_tried, unnamed, not_offered, failed };
    EarlyOutput early_output_ = EarlyOutput::not_tried;
    std::uint16_t written_crc_ = 0;
    RunProgress progress_;
};

void Run::operator()() {
    if (!choose_file() || !load_key_material() || !analyse() || !may_process() || !confirm()) {
        return;
    }
    // A decryption's input goes to the trash at the end: whatever that needs is readied meanwhile.
    if (eflag == 1) {
        platform::prepare_trash();
    }
    make_long_password(password_.c_str());

    CWinApp& app = *AfxGetApp();
    WorkProgress shown(app);
    create_unnamed_output();
    progress_.start(long_pass_bytes(),
                    [&shown](std::uint64_t done, std::uint64_t total) { shown.show(done, total); });
    if (!check_decryption_password() || !write_output() || !prove_output() || !commit_output()) {
        return;
    }
    tell("Done.");
    finish_input();
}

bool Run::choose_file() {
    // The choice in waiting is offered to this dialog alone.
    const DialogStart start = handed_choice(dialog_, waiting_.take_next(), longest_dialog_path);
    char file[max_file] = {};
    start.name.copy(file, longest_dialog_path);
    char file_title[99] = {};
    OPENFILENAMEA request{};
    // The structure's own size: 76 bytes on 32-bit Windows, and what 64-bit Windows checks for.
    request.lStructSize = sizeof request;
    request.hwndOwner = dialog_.m_hWnd;  // owned, so that no second run can start inside this one
    request.lpstrFilter = "All_Files *.*\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = max_file;
    request.lpstrFileTitle = file_title;
    request.nMaxFileTitle = sizeof file_title;
    request.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
    request.lpstrTitle = "Select File";
    request.Flags = OFN_FILEMUSTEXIST;
    request.lpstrDefExt = "TXT";
    if (!GetOpenFileNameA(&request)) {
        // A path that does not fit is no cancelled choice: the user is told.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            warn(path_too_long_text(longest_dialog_path));
        }
        return false;
    }
    input_file = file;
    return true;
}

// The key file is read anew for every run, and a run never starts on key material that is not
// the one the program was built for.
bool Run::load_key_material() {
    count_hugekey();
    if (const int loaded = load_hugekey(); loaded != 1) {
        warn(key_file_failure_text(loaded));
        return false;
    }
    return true;
}

bool Run::analyse() {
    uppercase_path(input_file);

    bool end_run = false;
    std::string folder = input_file;
    split_path(folder, file_name);
    if (const int number = reserved_number(file_name); number != 0) {
        std::string text;
        reserved_message(number, text);
        warn(text, "Not Allowed");
        end_run = true;
    }

    const std::int64_t analysed = analyse_input(input_);
    if (analysed < 0 && end_run) {
        return false;  // the reserved name's box has told why
    }
    if (analysed < 0) {
        if (analysed == not_a_file) {
            warn(not_a_file_text(input_file, input_.kind()));
        } else if (analysed == unreadable) {
            warn(unreadable_text(input_file, errno));
        } else {
            // The file cannot be read: a report would show another file's size. Where another
            // program holds it, the user is told what to do about that.
            const bool in_use = platform::used_by_another_program(errno);
            warn("Input file could not be opened for reading. (ref 20)");
            if (in_use) {
                warn(in_use_text(input_file));
            }
        }
        return false;
    }
    // The key file under another name (a link, another mount) is still the key file.
    if (!end_run && is_key_file(input_)) {
        std::string text;
        reserved_message(reserved_number("KEZMOR.DTA"), text);
        warn(text, "Not Allowed");
        end_run = true;
    }

    if (file_size == 0) {
        std::string text = "\nYou selected a 0-byte file.\n";
        text += "There is nothing to process.";
        warn(text, "0-byte file selected");
        end_run = true;
    }
    return !end_run;
}

bool Run::may_process() {
    // No file the program writes is shorter than its header: one that is was cut short, and no
    // password is to blame for what it lacks.
    if (eflag == 1 && input_.size() < header_size) {
        warn(cut_short_text(input_file, input_.size()));
        return false;
    }
    // The wipe would reach every other name of the content, which was never chosen.
    if (eflag == 0 && input_.identity().links > 1) {
        warn(hard_links_text(input_file, input_.identity().links));
        return false;
    }
    // Nothing is ever written over a file: not the input itself, nor any file of the output's name.
    if (const OutputCheck checked = check_output_name(input_); checked != OutputCheck::free) {
        warn(output_name_text(checked, output_file, errno));
        return false;
    }
    return true;
}

bool Run::confirm() {
    std::string report = format_text("File Name: %s\n", file_name);
    report += format_text("File Location: %s\n", input_file);
    report += std::to_string(file_size).insert(0, "File Size: ") + " bytes\n";
    report += eflag == 0 ? "\nFile Status: NOT encrypted by KEZMOR\n\n"
                         : "\nFile Status: ENCRYPTED by KEZMOR\n\n";
    report += format_text("Output file will be %s", output_file);
    report += eflag == 0 ? "\n\nDo you want to encrypt the file?\n"
                         : "\n\nDo you want to decrypt the file?\n";
    return dialog_.MessageBox(report.c_str(), "Action", MB_ICONINFORMATION | MB_YESNO) == IDYES;
}

// A decryption whose output can be made without a name checks its password in the copy's own pass:
// with a wrong password the output goes before it ever had a name, and the user is told what a
// check before the copy would have told. Elsewhere the check comes first, and the output is made
// only after it.
void Run::create_unnamed_output() {
    if (eflag == 0) {
        return;
    }
    if (output_.create(input_, ProvenOutput::Naming::unnamed_only)) {
        early_output_ = EarlyOutput::unnamed;
    } else if (errno == EOPNOTSUPP) {
        early_output_ = EarlyOutput::not_offered;
    } else {
        early_output_ = EarlyOutput::failed;  // told once the password has been checked
    }
}

// The bytes that the long passes go through, which the run's progress counts. The wipe or the
// move to the trash comes after "Done.", which is shown with the whole done: the user is asked to
// close it, and a count that stopped short would say that the run was still at work.
std::uint64_t Run::long_pass_bytes() const {
    const std::int64_t body = eflag == 1 ? input_.size() - header_size : input_.size();
    if (body <= 0) {
        return 0;
    }
    // A decryption checks its body (in a pass of its own, unless in the copy's), copies it and
    // reads the copy back; an encryption copies its body and reads the copy and the input again
    // side by side: three times the body both, or twice for a decryption checked in its copy.
    const std::uint64_t passes = early_output_ == EarlyOutput::unnamed ? 2 : 3;
    return passes * static_cast<std::uint64_t>(body);
}

bool Run::check_decryption_password() {
    return eflag == 0 || early_output_ == EarlyOutput::unnamed || password_matches(&progress_);
}

bool Run::password_matches(RunProgress* progress) {
    const int checked = check_password(input_, password_.c_str(), progress);
    if (checked == -1) {
        warn(unreadable_text(input_file, errno));
        return false;
    }
    if (checked == 0 && !input_.unchanged()) {
        warn(changed_during_run_text(input_file));
        return false;
    }
    if (checked == 0) {
        tell_invalid_password();
    }
    return true;
}

// After a copy that took the stored body's checksum: the output goes unless the password is right.
bool Run::password_of_copy_matches(std::uint16_t stored_crc) {
    const int checked = check_password_of(input_, stored_crc, password_.c_str());
    if (checked == 1) {
        return true;
    }
    const int error = errno;
    output_.discard();
    if (checked == -1) {
        warn(unreadable_text(input_file, error));
    } else if (!input_.unchanged()) {
        warn(changed_during_run_text(input_file));
    } else {
        tell_invalid_password();
    }
    return false;
}

bool Run::write_output() {
    const bool created = early_output_ == EarlyOutput::unnamed ||
                         (early_output_ != EarlyOutput::failed &&
                          output_.create(input_, early_output_ == EarlyOutput::not_offered
                                                     ? ProvenOutput::Naming::temporary_only
                                                     : ProvenOutput::Naming::unnamed_or_temporary));
    if (!created) {
        if (eflag == 0) {
            warn("Output file could not be opened fro writing. (ref 21)");
        } else {
            tell("output file could not be opened for writing. (ref 22)");
        }
        return false;
    }
    if (eflag == 0 && write_id_header(output_.file(), old_ext) != 1) {
        return output_failed(std::string("the header could not be written (") +
                             platform::error_text(errno) + ")");
    }

    const bool check_in_copy = early_output_ == EarlyOutput::unnamed;
    const platform::File reading = input_.reopen(false);
    if (!reading) {
        output_.discard();
        // No copy, so no checksum of the stored body yet: a wrong password is told first.
        if (check_in_copy && !password_matches(nullptr)) {
            return false;
        }
        tell(format_text("Input file %s could not be opened for reading.", input_file));
        return false;
    }
    // A decryption skips the header.
    const std::int64_t body_start = eflag == 1 ? header_size : 0;
    key_index = 0;
    std::uint16_t stored_crc = 0;
    const std::int64_t copied =
        output_.write_body(reading, input_, body_start, eflag == 0, written_crc_,
                           check_in_copy ? &stored_crc : nullptr, &progress_);
    if (copied == unreadable_input) {
        return input_failed(errno);
    }
    if (copied != input_.size() - body_start) {
        const std::string why = copied >= 0 ? std::string("the input ended early")
                                            : std::string("not every byte could be copied (") +
                                                  platform::error_text(errno) + ")";
        // A wrong password is told before what the output met: the body is checked in whole.
        if (check_in_copy && copied == unwritable_output) {
            output_.discard();
            if (!password_matches(nullptr)) {
                return false;
            }
        }
        return output_failed(why);
    }
    if (check_in_copy && !password_of_copy_matches(stored_crc)) {
        return false;
    }
    if (eflag == 0) {
        char signature[5];
        signature_text(written_crc_, password_.c_str(), signature);
        place_signature(output_.file(), signature);
    }
    return true;
}

bool Run::prove_output() {
    const bool proven =
        eflag == 0 ? output_.prove_encryption(input_, old_ext, password_.c_str(), &progress_)
                   : output_.prove_decryption(input_, input_.size() - header_size, written_crc_,
                                              &progress_);
    if (!proven && output_.input_unreadable()) {
        return input_failed(errno);
    }
    if (!proven) {
        return output_failed(output_.error());
    }
    if (!input_.unchanged()) {
        output_.discard();
        warn(changed_during_run_text(input_file));
        return false;
    }
    return true;
}

bool Run::commit_output() {
    switch (output_.commit(input_, output_entry_name())) {
        case ProvenOutput::Commit::named:
            return true;
        case ProvenOutput::Commit::not_named:
            return output_failed(output_.error());
        case ProvenOutput::Commit::named_not_durable:
            warn(not_durable_text(output_file, output_.error()));
            return false;
    }
    return false;
}

void Run::finish_input() {
    // However long "Done." waited, only the file that was read is wiped or moved, and only while
    // its copy is there as it was written.
    if (!input_.still_named()) {
        // A folder moved meanwhile holds both files, but no longer under the paths shown.
        warn(input_.unchanged() && !input_.folder_still_named()
                 ? folder_moved_text(input_file, output_entry_name(), eflag == 0)
                 : changed_after_run_text(input_file, output_file, eflag == 0));
        return;
    }
    if (!output_.still_named()) {
        warn(copy_changed_text(input_file, output_file));
        return;
    }
    if (eflag == 0) {
        shred_input();
        return;
    }
    if (const int trashed = input_.move_to_trash(); trashed == -2) {
        tell(other_file_trashed_text(input_file, output_file));
    } else if (trashed != 0) {
        tell(trash_failed_text(input_file, errno));
    }
}

void Run::shred_input() {
    const int shredded = shred_file(input_);
    if (shredded == -1) {
        tell("Input file could not be opened for shred operation.");
        end_process();
    }
    if (shredded == -2 || shredded == -3) {
        tell(wipe_broken_text(output_file, errno, shredded == -2));
        end_process();
    }
    using Removal = platform::HeldFile::Removal;
    switch (input_.remove_name()) {
        case Removal::removed:
            break;
        case Removal::other_file:
            tell(name_moved_text(input_file));
            break;
        case Removal::grown:
            tell(grew_while_wiped_text(input_file, input_.size(), output_file));
            break;
        case Removal::set_aside:
            tell(set_aside_text(input_file, input_.set_aside_name()));
            break;
        case Removal::failed:
            tell("Input file could not be deleted.");
            break;
    }
}

}  // namespace

void select_file(CWnd& dialog, const std::string& password, WaitingFiles& waiting,
                 const std::function<void()>& end_dialog) {
    Run run(dialog, password, waiting, end_dialog);
    run();
    // However the run ended, nothing made from the password outlives it.
    forget_long_password();
}
