#include "key_file.h"

#include <cstdio>
#include <memory>
#include <string>

#include "crc.h"
#include "crt/crt.h"
#include "crt/read_blocks.h"
#include "crt/stream.h"
#include "key_file_constants.h"
#include "win32/user.h"

namespace keys {
std::array<std::int32_t, 1000> hugekey{};
}

namespace {

// The integrity test names the key file in upper case, the loaders in lower case: one file.
constexpr const char* key_file_checked = "C:\\KEZMOR\\KEZMOR.DTA";
constexpr const char* key_file_loaded = "c:\\kezmor\\kezmor.dta";

using crt::Stream;

}  // namespace

std::uint16_t crc16_file(const char* path) {
    Stream stream(crt::fopen(path, "rb"));
    if (!stream) {
        crt::fprintf(stderr, "\nCan't open %s file", path);
        crt::exit(1);
    }
    std::uint16_t crc = 0;
    crt::read_blocks(stream.get(), [&](const std::uint8_t* data, std::size_t n) {
        crc = keys::crc16_update(crc, data, n);
    });
    return crc;
}

std::uint32_t crc32_file(const char* path) {
    Stream stream(crt::fopen(path, "rb"));
    if (!stream) {
        const std::string text = "\nUnable to open file " + std::string(path) + "\n";
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
        crt::exit(1);
    }
    std::uint32_t crc = keys::crc32_initial;
    crt::read_blocks(stream.get(), [&](const std::uint8_t* data, std::size_t n) {
        crc = keys::crc32_update(crc, data, n);
    });
    return keys::crc32_final(crc);
}

int check_data_file() {
    // Both passes run before either comparison.
    const std::uint16_t c16 = crc16_file(key_file_checked);
    const std::uint32_t c32 = crc32_file(key_file_checked);
    if (c16 != KEY_FILE_CRC16) {
        return -1;
    }
    if (c32 != KEY_FILE_CRC32) {
        return -1;
    }
    return 1;
}

void count_hugekey() {
    Stream stream(crt::fopen(key_file_loaded, "rb"));
    if (!stream) {
        MessageBoxA(nullptr, "KEZMOR.DTA file not found.", "Error", MB_OK);
        crt::exit(1);
    }
    crt::count_bytes(stream.get());  // the presence test: its count is not used
}

int load_hugekey() {
    Stream stream(crt::fopen(key_file_loaded, "rb"));
    if (!stream) {
        return -1;
    }
    std::array<std::uint8_t, 1000> bytes{};
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), stream.get());
    for (std::size_t n = 0; n < keys::hugekey.size(); ++n) {
        keys::hugekey[n] = n < got ? bytes[n] : -1;
    }
    return 1;
}

std::string key_file_failure_text(int) {
    return std::string("The key file ") + key_file_checked +
           " could not be opened.\n\nNothing has been written.";
}
