#pragma once
// The key file: its integrity test, its presence test and the loading of the hugekey.
//
// Every load reads the key file once into memory, never more than one byte beyond the size of the
// key file the program was built for, and tests its size and both checksums on those very bytes
// before anything of it is used. A folder, pipe or device in its place is refused unopened.

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

namespace keys {

// Byte n of the key file (0 to 255), or -1 where a shorter file has ended. Zero at start.
extern std::array<std::int32_t, 1000> hugekey;

// What load_hugekey reports.
inline constexpr int key_file_loaded = 1;
inline constexpr int key_file_cannot_open = -1;     // errno says why
inline constexpr int key_file_not_regular = -2;     // a folder, pipe, device or other special file
inline constexpr int key_file_read_error = -3;      // errno says why
inline constexpr int key_file_other_size = -4;      // cut short, emptied or grown
inline constexpr int key_file_other_checksum = -5;  // the same size, other bytes

}  // namespace keys

// Checksums of any file. A file that cannot be opened, or is no regular file, ends the process
// with exit status 1: crc16_file after a line on the standard error stream, crc32_file after an
// owner-less box. A read error ends the pass as the end of the file does.
std::uint16_t crc16_file(const char* path);
std::uint32_t crc32_file(const char* path);

// 1 when the key file has the size and both checksums of the key file the program was built for,
// -1 otherwise. A key file that cannot be opened ends the process as crc16_file does.
int check_data_file();

// The presence test: when nothing answers to the key file's name, tells the user and ends the
// process with exit status 1. It opens nothing; load_hugekey reads the file.
void count_hugekey();

// Loads the first 1000 bytes of the key file into the hugekey when the key file passes the same
// test as check_data_file: 1. Otherwise one of the negative codes above, with the hugekey left
// unchanged, and errno at the cause for key_file_cannot_open and key_file_read_error.
int load_hugekey();

// What a failed load_hugekey means, for a box: names the key file and says what is wrong with it.
// `error` is the errno that the load left (read at the call).
std::string key_file_failure_text(int code, int error = errno);
