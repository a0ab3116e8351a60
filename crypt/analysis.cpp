/*
 * Works out from a path and the file's first bytes whether a run encrypts or decrypts, and what
 * the file it writes will be called. analyse_input reads the global input_file and fills the other
 * globals, naming the output first as for a plain file and again once the header is known.
 * check_output_name compares those globals with the folder, so it needs a finished analysis and
 * the same held file. The record is shared and holds one run at a time. The reserved-name
 * functions work on a bare name alone.
 */
#include "analysis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "format.h"
#include "output_naming.h"
#include "paths/win_path.h"

std::string input_file;
std::string file_name;
std::string stem;
std::string output_file;
// Three characters and a terminator in each.
char new_ext[4] = {};
char old_ext[4] = {};
char stored_ext[4] = {};
char small_buff[6] = {};
int eflag = 0;
std::int64_t file_size = 0;

namespace {

struct Reserved {
    const char* name;
    int number;
};
constexpr std::array<Reserved, 6> reserved_names = {{
    {"KEZMOR.EXE", 11},
    {"KEZMOR.DTA", 12},
    {"TARVWSE.EXE", 19},
    {"TARV.EXE", 19},
    {"TARV.DTA", 19},
    {"TARV.PRO", 19},
}};

}  // namespace

// Only the 26 ASCII letters change; other bytes, such as those of accented letters, stay as they
// are whatever the locale.
void uppercase_path(std::string& path) {
    for (char& c : path) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void reverse_string(std::string& text) {
    std::reverse(text.begin(), text.end());
}

// With C:\A\B.TXT in path, name becomes B.TXT and path C:\A. Without a backslash the loop empties
// path and name takes all of it.
void split_path(std::string& path, std::string& name) {
    // Collected from the end backwards, then put in order.
    name.clear();
    while (!path.empty() && path.back() != '\\') {
        name += path.back();
        path.pop_back();
    }
    reverse_string(name);
    // Something is left only when the loop stopped at a backslash, and that backslash is what goes
    // here.
    if (!path.empty()) {
        path.pop_back();
    }
}

// Works on a copy, so the caller's name keeps its spelling: "tarv.pro. ." is trimmed and
// upper-cased to TARV.PRO and gives 19. A name with a folder in front matches nothing, so the path
// has to be split first.
int reserved_number(const std::string& name) {
    std::string seen = name;
    while (!seen.empty() && (seen.back() == '.' || seen.back() == ' ')) {
        seen.pop_back();
    }
    uppercase_path(seen);
    for (const auto& reserved : reserved_names) {
        if (seen == reserved.name) {
            return reserved.number;
        }
    }
    return 0;
}

void reserved_message(int number, std::string& text) {
    switch (number) {
        case 11:
            text = std::string("\nAlthough the KEZMOR program is capable\n") +
                   "of encrypting executable files, you\n" + "are not permitted to encrypt the\n" +
                   "KEZMOR.EXE program itself.\n";
            break;
        case 12:
            text = std::string("The KEZMOR.DTA file is a special file\n") +
                   "that contains information necessary\n" +
                   "for the successful operation of KEZMOR.EXE\n" +
                   "Therefore, you are not permitted to\n" + "encrypt the KEZMOR.DTA file.\n";
            break;
        case 19:
            text = std::string(
                       "\nYou are not permitted to encrypt TARV.EXE, TARV.PRO, or TARV.DTA or "
                       "TARVWSE.EXE\n") +
                   "TARV.EXE was the DOS program leading to this product.\n";
            break;
        default:
            // An unknown number, 0 among them, clears the text so that no earlier message remains
            // in it.
            text.clear();
    }
}

bool is_key_file(const platform::HeldFile& input) {
    return input.is("C:\\KEZMOR\\KEZMOR.DTA");
}

namespace {

// Copies the extensions whole, terminator included. stored_ext is left alone, as it comes from the
// file and not from the naming.
void take_naming(const OutputNaming& naming) {
    stem = naming.stem;
    output_file = naming.output_file;
    std::memcpy(new_ext, naming.new_ext, sizeof new_ext);
    std::memcpy(old_ext, naming.old_ext, sizeof old_ext);
}

}  // namespace

std::int64_t analyse_input(platform::HeldFile& input) {
    // Cleared before anything can fail, so that an early return does not leave the last run's
    // verdict behind.
    eflag = 0;
    small_buff[0] = '\0';
    // Until the file is read, its name is a plain file's; a file that cannot be opened leaves
    // output_file at its stem (or the whole path), as the record always had it.
    take_naming(name_encryption(input_file));
    output_file = stem;

    switch (input.hold(input_file)) {
        case platform::HeldFile::Hold::held:
            break;
        case platform::HeldFile::Hold::cannot_open:
            return cannot_open;
        case platform::HeldFile::Hold::not_regular:
            return not_a_file;
    }
    // The open file's size is what counting its bytes would give.
    file_size = input.size();
    // The read below needs nine bytes, and more than ten guarantees them. A shorter file is not
    // read, and small_buff stays empty for the comparison.
    if (file_size > 10) {
        char bytes[9] = {};
        if (input.file().read_at(0, bytes, sizeof bytes) < 0) {
            return unreadable;
        }
        // Bytes 0 to 4 are the mark and bytes 6 to 8 the extension. Each gets a terminator, which
        // strcmp and the naming of a decrypted file rely on.
        std::memcpy(small_buff, bytes, 5);
        small_buff[5] = '\0';
        std::memcpy(stored_ext, bytes + 6, 3);  // byte 5 is read and ignored
        stored_ext[3] = '\0';
    }
    if (std::strcmp(small_buff, magic_text) == 0) {
        eflag = 1;
        // The name made earlier assumed a plain file; the extension from the header now replaces
        // that guess.
        take_naming(name_decryption(input_file, stored_ext));
    } else {
        take_naming(name_encryption(input_file));
    }
    return file_size;
}

// Gives an empty string when the path cannot be normalised or has no components.
std::string output_entry_name() {
    const auto path = winpath::normalise(output_file);
    return path && !path->components.empty() ? path->components.back() : std::string();
}

OutputCheck check_output_name(const platform::HeldFile& input) {
    // This comes first because the lookup below knows only the input's folder: a name belonging
    // elsewhere would be judged against the wrong entries.
    if (!winpath::in_same_folder(output_file, input_file)) {
        return OutputCheck::outside_folder;
    }
    const std::string name = output_entry_name();
    switch (input.name_in_folder(name)) {
        case platform::NameState::free:
            // A name that nobody uses can still be longer than the file system allows, so being
            // free is not enough.
            return input.name_fits(name) ? OutputCheck::free : OutputCheck::too_long;
        case platform::NameState::this_file:
            return OutputCheck::the_input;
        case platform::NameState::other_file:
            break;
        case platform::NameState::no_name:
            return OutputCheck::no_name;
        case platform::NameState::unreadable:
            return OutputCheck::folder_unreadable;
    }
    return OutputCheck::taken;
}
