#pragma once
// The key file: its integrity test, its presence test and the loading of the hugekey.

#include <array>
#include <cstdint>
#include <string>

namespace keys {

// Byte n of the key file (0 to 255), or -1 where a shorter file has ended. Zero at start.
extern std::array<std::int32_t, 1000> hugekey;

}  // namespace keys

// The key file's checksums. A file that cannot be opened ends the process with exit status 1:
// crc16_file after a line on the standard error stream, crc32_file after an owner-less box.
std::uint16_t crc16_file(const char* path);
std::uint32_t crc32_file(const char* path);

// 1 when both checksums of the key file equal the constants of the build, -1 otherwise.
int check_data_file();

// Reads the key file to its end; when it cannot be opened, tells the user and ends the process.
void count_hugekey();

// Loads the first 1000 bytes of the key file into the hugekey: 1, or -1 (hugekey unchanged) when
// the key file cannot be opened.
int load_hugekey();

// What a failed load_hugekey means for the user, in a box's words.
std::string key_file_failure_text(int code);
