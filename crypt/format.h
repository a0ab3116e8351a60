#pragma once
// The encrypted file: a 20-byte header ("~TARV", 0x1A, three bytes of extension, 0x00, four
// lower-case hexadecimal digits of signature, six 0x00 bytes) and the transformed body.
//
// The signature is the CRC-16/ARC of the stored body followed by the password's bytes, written as
// "%04x". It lets a decryption recognise a wrong password (all but about one in 65,536) before it
// writes anything.

#include <cstdio>

inline constexpr int header_size = 20;
inline constexpr int signature_offset = 10;

// The magic text that the analysis compares a file's first five bytes with; empty until set.
extern char magic_text[6];
void set_magic();

// Writes the header, with 0x00 where the signature goes, for a plain file whose extension (as the
// header stores it: three characters and their terminator) is old_ext. Returns 1, or -1 when the
// stream did not take all 20 bytes.
int write_id_header(std::FILE* output, const char* old_ext);

// Fills signature (five bytes: four digits and a terminator) from the file's body and the
// password; 0. When the file cannot be opened: a line on the standard output, signature
// untouched, 1.
int compute_signature(const char* path, const char* password, char* signature);

// Writes the four digits at offset 10. Ends the process with exit status 1 when the file cannot be
// opened for update or does not take them.
void place_signature(const char* path, const char* signature);

// Reads the stored signature; a byte past the end of the file reads as 0xFF. Ends the process
// with exit status 1 when the file cannot be opened.
void read_signature(const char* path, char* signature);

// 1 when the stored signature equals the one computed with the password, 0 otherwise.
int check_password(const char* path, const char* password);
