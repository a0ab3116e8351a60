// The Select File command: one file, from the password rules to the shredding of the input.
//
// The output is written under a temporary name, read back and proven against the input, flushed to
// the disk and only then given its name; nothing is ever written over an existing file, and the
// input is touched only after "Done.". After a decryption the encrypted input goes to the trash:
// its 16-bit signature cannot prove a decryption right, so its only copy is not destroyed.

#include <cstdio>
#include <cstring>
#include <string>

#include "afx/winapp.h"
#include "analysis.h"
#include "crt/crt.h"
#include "crt/file_ops.h"
#include "crt/stream.h"
#include "crt/trash.h"
#include "format.h"
#include "key_file.h"
#include "kezmor_dlg.h"
#include "long_password.h"
#include "proven_output.h"
#include "shred.h"
#include "transform.h"
#include "win32/commdlg.h"

namespace {

constexpr DWORD max_file = 500;

// The text with its one "%s" replaced by value, as sprintf would make it.
std::string format_text(std::string format, const std::string& value) {
    return format.replace(format.find("%s"), 2, value);
}

}  // namespace

void CKezmorDlg::OnSelectFile() {
    set_magic();

    char file[max_file] = {};
    char file_title[99] = {};
    OPENFILENAMEA request{};
    request.lStructSize = 76;
    request.hwndOwner = m_hWnd;  // owned, so that no second run can start inside this one
    request.lpstrFilter = "All_Files *.*\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = max_file;
    request.lpstrFileTitle = file_title;
    request.nMaxFileTitle = sizeof file_title;
    request.lpstrTitle = "Select File";
    request.Flags = OFN_FILEMUSTEXIST;
    request.lpstrDefExt = "TXT";

    if (!validate_passwords()) {
        return;
    }
    const std::string password = m_password.str();

    if (!GetOpenFileNameA(&request)) {
        return;
    }
    input_file = file;

    char signature[5] = {};
    count_hugekey();
    load_hugekey();

    uppercase_path(input_file);

    bool end_run = false;
    std::string folder = input_file;
    split_path(folder, file_name);
    if (const int number = reserved_number(file_name); number != 0) {
        std::string text;
        reserved_message(number, text);
        MessageBox(text.c_str(), "Not Allowed", MB_ICONWARNING);
        end_run = true;
    }

    const std::int64_t analysed = analyse_input();
    if (analysed < 0) {
        // The file cannot be read: a report would show another file's size.
        if (!end_run) {
            MessageBox("Input file could not be opened for reading. (ref 20)", "Error",
                       MB_ICONWARNING);
        }
        return;
    }

    if (file_size == 0) {
        std::string text = "\nYou selected a 0-byte file.\n";
        text += "There is nothing to process.";
        MessageBox(text.c_str(), "0-byte file selected", MB_ICONWARNING);
        end_run = true;
    }
    if (end_run) {
        return;
    }

    // A link is not what it names: the wipe would reach a file that was never chosen.
    if (platform::is_link(input_file.c_str())) {
        const std::string text =
            format_text("%s is a link to another file.\n\n", input_file) +
            "Kezmor works on files themselves: choose the file that the link points to.";
        MessageBox(text.c_str(), "Error", MB_ICONWARNING);
        return;
    }

    // Nothing is ever written over a file: not the input itself, nor any file of the output's name.
    if (const int name_state = check_output_name(); name_state != 1) {
        std::string text;
        if (name_state == -1) {
            text = format_text("The output file would be %s, which is the chosen file itself.\n\n",
                               output_file) +
                   "Rename the file and try again. Nothing has been written.";
        } else if (name_state == -2) {
            text = format_text("The output file %s already exists.\n\n", output_file) +
                   "Kezmor never writes over a file: move or rename it, then try again. Nothing "
                   "has been written.";
        } else {
            text = format_text(
                       "The output file would be %s, which is no file name in the chosen file's "
                       "folder:\n",
                       output_file) +
                   "the extension stored in the encrypted file cannot be part of a name. Nothing "
                   "has been written.";
        }
        MessageBox(text.c_str(), "Error", MB_ICONWARNING);
        return;
    }

    std::string report = format_text("File Name: %s\n", file_name);
    report += format_text("File Location: %s\n", input_file);
    report += std::to_string(file_size).insert(0, "File Size: ") + " bytes\n";
    report += eflag == 0 ? "\nFile Status: NOT encrypted by KEZMOR\n\n"
                         : "\nFile Status: ENCRYPTED by KEZMOR\n\n";
    report += format_text("Output file will be %s", output_file);
    report += eflag == 0 ? "\n\nDo you want to encrypt the file?\n"
                         : "\n\nDo you want to decrypt the file?\n";
    if (MessageBox(report.c_str(), "Action", MB_ICONINFORMATION | MB_YESNO) != IDYES) {
        return;
    }

    make_long_password(password.c_str());

    CWaitCursorGuard wait(*AfxGetApp());

    crt::Stream input(crt::fopen(input_file.c_str(), "rb"));
    if (!input) {
        MessageBox("Input file could not be opened for reading. (ref 20)", "Error", MB_ICONWARNING);
        return;
    }

    ProvenOutput output;
    const auto output_failed = [&](const std::string& why) {
        output.discard();
        const std::string text =
            format_text("The output file %s could not be written:\n", output_file) + why +
            ".\n\nNothing was kept of it, and the chosen file has not been touched.";
        MessageBox(text.c_str(), "Error", MB_ICONWARNING);
    };

    if (eflag == 0) {
        if (!output.create(input_file)) {
            MessageBox("Output file could not be opened fro writing. (ref 21)", "Error",
                       MB_ICONWARNING);
            return;
        }
        if (write_id_header(output.stream(), old_ext) != 1) {
            output_failed("the header could not be written");
            return;
        }
    } else {
        if (check_password(input_file.c_str(), password.c_str()) == 0) {
            MessageBox("You entered an invalid password.", nullptr, MB_OK);
            input.close();
            OnOK();
            crt::exit(1);
        }
        if (!output.create(input_file)) {
            MessageBox("output file could not be opened for writing. (ref 22)", nullptr, MB_OK);
            return;
        }
    }

    input.close();
    input = crt::Stream(crt::fopen(input_file.c_str(), "rb"));
    if (!input) {
        output.discard();
        MessageBox(
            format_text("Input file %s could not be opened for reading.", input_file).c_str(),
            nullptr, MB_OK);
        return;
    }
    if (eflag == 1) {
        char header[header_size];
        if (std::fread(header, 1, sizeof header, input.get()) != sizeof header) {
            output_failed("the encrypted file ended inside its header");
            return;
        }
    }

    key_index = 0;
    const std::int64_t copied = transform_body(input.get(), output.stream());
    if (copied < 0) {
        output_failed(std::string("not every byte could be copied (") + std::strerror(errno) + ")");
        return;
    }
    input.close();
    if (!output.close()) {
        output_failed(output.error());
        return;
    }

    if (eflag == 0) {
        if (compute_signature(output.path().c_str(), password.c_str(), signature) != 0 ||
            signature[0] == '\0') {
            output_failed("its signature could not be computed");
            return;
        }
        place_signature(output.path().c_str(), signature);
    }

    if (!output.prove(input_file, eflag == 0, old_ext, password.c_str())) {
        output_failed(output.error());
        return;
    }
    if (!output.commit(output_file, input_file)) {
        output_failed(output.error());
        return;
    }

    MessageBox("Done.", nullptr, MB_OK);

    if (eflag == 1) {
        if (platform::move_to_trash(input_file.c_str()) != 0) {
            const std::string text =
                format_text("The encrypted file %s could not be moved to the trash (", input_file) +
                std::strerror(errno) + "), so it stays where it is.";
            MessageBox(text.c_str(), nullptr, MB_OK);
        }
        return;
    }
    if (shred_file(input_file.c_str()) == -1) {
        MessageBox("Input file could not be opened for shred operation.", nullptr, MB_OK);
        OnOK();
        crt::exit(1);
    }
    if (crt::remove(input_file.c_str()) == -1) {
        MessageBox("Input file could not be deleted.", nullptr, MB_OK);
    }
}
