#pragma once
// The analysis of the chosen file: whether it may be processed, whether it is plain or encrypted,
// its size, and the name of the file that a run writes (made as output_naming.h says).

#include <cstdint>
#include <string>

#include "files/held_file.h"

// The analysis record, overwritten by every run.
extern std::string input_file;   // the chosen path, upper-cased
extern std::string file_name;    // the bare file name, behind the path's last backslash
extern std::string stem;         // the path up to and including the name's last "."
extern std::string output_file;  // the path of the file that the run writes
extern char new_ext[4];          // the extension of an encrypted copy, such as DO!
extern char old_ext[4];          // the plain file's extension, lower-cased, or its header's
extern char stored_ext[4];       // bytes 6 to 8 of the file
extern char small_buff[6];       // the file's first five bytes, when it has more than ten
extern int eflag;                // 1 when the file is encrypted
extern std::int64_t file_size;

// Upper-cases the letters a to z, in place.
void uppercase_path(std::string& path);
// Puts into name what follows path's last backslash (all of path when it has none) and cuts path
// back to what precedes that backslash.
void split_path(std::string& path, std::string& name);
void reverse_string(std::string& text);

// The message number of a reserved bare file name (11, 12 or 19), or 0. The name counts as the
// file system sees it: any letter case, trailing dots and spaces dropped.
int reserved_number(const std::string& name);
// True when the held file is the key file itself, under whatever name it was reached.
bool is_key_file(const platform::HeldFile& input);
// The text of a reserved-name message.
void reserved_message(int number, std::string& text);

// Results of analyse_input besides the byte count.
inline constexpr std::int64_t cannot_open = -3;  // errno says why
inline constexpr std::int64_t unreadable = -5;   // a read failed; errno says why
inline constexpr std::int64_t not_a_file = -6;   // input.kind() says what it is

// Fills the record from input_file, and takes hold of the file: its size (file_size), or one of
// the results above (file_size keeps its former value).
std::int64_t analyse_input(platform::HeldFile& input);

// Whether output_file may be created beside the held input: free when its name is free; the_input
// when it names the input itself; taken when another file, folder or link answers to it (in any
// letter case, with trailing dots and spaces dropped, as the file system resolves names);
// outside_folder when it is no name in the input's folder (an encrypted file's header can hold
// any bytes as its extension, a backslash among them); too_long when the folder's file system
// cannot hold a name that long; no_name when the system takes it for no name at all (made byte by
// byte, it may end inside a character); folder_unreadable when the folder could not be read
// (errno says why), so that nothing is known of the name.
enum class OutputCheck {
    free,
    the_input,
    taken,
    outside_folder,
    too_long,
    no_name,
    folder_unreadable
};
OutputCheck check_output_name(const platform::HeldFile& input);

// The output's name in its folder, as the file system will create it.
std::string output_entry_name();
