// key_checksums KEYFILE HEADER: writes the header that gives the program the size and the checksums
// of the key file it is built to accept.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "crc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: key_checksums KEYFILE HEADER\n", stderr);
        return 2;
    }
    // Binary mode matters because newline translation would change both the size and the
    // checksums.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "key_checksums: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses round the first argument stop this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "key_checksums: cannot read %s to its end\n", argv[1]);
        return 1;
    }
    const std::uint16_t crc16 = keys::crc16_update(0, bytes.data(), bytes.size());
    // The 32-bit sum needs a starting value and a closing step, while the 16-bit one starts at 0
    // and is used as it comes.
    const std::uint32_t crc32 =
        keys::crc32_final(keys::crc32_update(keys::crc32_initial, bytes.data(), bytes.size()));
    // Opened only once the sums are known, so an unreadable key file leaves an existing header
    // untouched.
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "key_checksums: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "#pragma once\n// Made by the build from the installed key file.\n"
                 "#include <cstddef>\n"
                 "#include <cstdint>\n"
                 "inline constexpr std::size_t KEY_FILE_SIZE = %zu;\n"
                 "inline constexpr std::uint16_t KEY_FILE_CRC16 = 0x%04X;\n"
                 "inline constexpr std::uint32_t KEY_FILE_CRC32 = 0x%08XU;\n",
                 bytes.size(), crc16, crc32);
    // Buffered text may reach the disk only on closing, so a failure here also fails the run.
    return std::fclose(out) == 0 ? 0 : 1;
}
