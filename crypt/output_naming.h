#pragma once
// The name of the file that a run writes, made from the chosen path alone (and, for an encrypted
// file, the extension its header stores): no file is looked at.
//
// An encrypted copy takes the extension's first characters and "!" (REPORT.DOC gives REPORT.DO!,
// MAIN.CC gives MAIN.CC!, PROG.C gives PROG.__!, README gives README.__!). A file whose extension
// is longer than three characters keeps it and gets "!" behind it (INDEX.HTML gives INDEX.HTML!),
// and so does one of three bytes whose last lies inside a UTF-8 letter. A decryption names its
// output from the encrypted file's own name and the extension in its header (REPORT.DO! holding
// doc gives REPORT.doc). Only the file's own name is searched for the extension: a dot in a
// folder's name does not count.

#include <string>

struct OutputNaming {
    std::string stem;         // the path up to and including the name's last "."
    std::string output_file;  // the path of the file that the run writes
    char new_ext[4] = {};     // the extension of an encrypted copy, such as DO!
    char old_ext[4] = {};     // the plain file's extension, lower-cased, or the header's
};

// For a plain file at `input_file` (upper-cased, as the analysis has it): its encrypted copy.
OutputNaming name_encryption(const std::string& input_file);
// For an encrypted file whose header stores `stored_ext` (its three bytes; up to the first 0x00
// count): its decrypted copy.
OutputNaming name_decryption(const std::string& input_file, const char* stored_ext);
