#pragma once
// The encrypted file: a 20-byte header ("~TARV", 0x1A, three bytes of extension, 0x00, four
// lower-case hexadecimal digits of signature, six 0x00 bytes) and the transformed body.
//
// The signature is the CRC-16/ARC of the stored body followed by the password's bytes, written as
// "%04x". It lets a decryption recognise a wrong password (all but about one in 65,536) before it
// writes anything.

#include <cstdint>

#include "files/held_file.h"
#include "files/new_file.h"
#include "run_progress.h"

inline constexpr int header_size = 20;
inline constexpr int signature_offset = 10;

// The magic text that the analysis compares a file's first five bytes with; empty until set.
extern char magic_text[6];
void set_magic();

// The 20 header bytes, with 0x00 where the signature goes, for a plain file whose extension (as
// the header stores it: three characters and their terminator) is old_ext.
void make_id_header(const char* old_ext, std::uint8_t* header);

// Writes that header as the output's first bytes. Returns 1, or -1 (errno set) when the file did
// not take all 20 bytes.
int write_id_header(platform::NewFile& output, const char* old_ext);

// The signature (four digits and a terminator) of a body whose CRC-16/ARC is body_crc, with the
// password. Every pass that makes or checks a signature ends here.
void signature_text(std::uint16_t body_crc, const char* password, char* signature);

// Fills signature from the body of the held encrypted file and the password: 0, or 1 (signature
// untouched, errno set) when the body cannot be read. The body's bytes are counted into progress,
// when there is one.
int compute_signature(const platform::HeldFile& file, const char* password, char* signature,
                      RunProgress* progress = nullptr);

// Writes the four digits at offset 10 of the output, through an open of its own. When it cannot,
// the output is removed, the user is told in a box and on the standard error stream, and the
// process ends with exit status 1.
void place_signature(platform::NewFile& output, const char* signature);

// Reads the stored signature; a byte past the end of the file reads as 0xFF. 0, or -1 (errno set)
// when the file cannot be read.
int read_signature(const platform::HeldFile& file, char* signature);

// 1 when the stored signature equals the one computed with the password, 0 when it differs, -1
// (errno set) when either cannot be had: a file that cannot be read is never a wrong password.
// The body's bytes are counted into progress, when there is one.
int check_password(const platform::HeldFile& file, const char* password,
                   RunProgress* progress = nullptr);
// The same, for a body whose CRC-16/ARC is already known: only the stored signature is read.
int check_password_of(const platform::HeldFile& file, std::uint16_t body_crc, const char* password);
