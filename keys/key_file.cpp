#include "key_file.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "crc.h"
#include "files/regular_file.h"
#include "key_file_constants.h"
#include "runtime/crt.h"
#include "win32/user.h"

namespace keys {
std::array<std::int32_t, 1000> hugekey{};
}

namespace {

// The integrity test names the key file in upper case, the loaders in lower case: one file.
constexpr const char* key_file_checked = "C:\\KEZMOR\\KEZMOR.DTA";
constexpr const char* key_file_named = "c:\\kezmor\\kezmor.dta";

using platform::FileState;

struct KeyFileRead {
    int code = keys::key_file_loaded;
    int error = 0;
    std::vector<std::uint8_t> bytes;
};

// Reads the key file once and tests those bytes: one more byte than the valid key file holds is
// enough to know that it is longer. The hugekey and both checksums come from this one reading, so
// a file replaced in between cannot pass the test with one content and give the key with another.
KeyFileRead read_key_file(const char* path) {
    KeyFileRead read;
    platform::RegularFile file(path);
    switch (file.state()) {
        case FileState::regular:
            break;
        case FileState::missing:
        case FileState::cannot_open:
            read.code = keys::key_file_cannot_open;
            read.error = file.error();
            return read;
        case FileState::not_regular:
            read.code = keys::key_file_not_regular;
            return read;
    }
    read.bytes.reserve(KEY_FILE_SIZE + 1);
    read.error = file.read_blocks(KEY_FILE_SIZE + 1, [&](const std::uint8_t* data, std::size_t n) {
        read.bytes.insert(read.bytes.end(), data, data + n);
    });
    if (read.error != 0) {
        read.code = keys::key_file_read_error;
    } else if (read.bytes.size() != KEY_FILE_SIZE) {
        read.code = keys::key_file_other_size;
    } else if (keys::crc16_update(0, read.bytes.data(), read.bytes.size()) != KEY_FILE_CRC16 ||
               keys::crc32_final(keys::crc32_update(keys::crc32_initial, read.bytes.data(),
                                                    read.bytes.size())) != KEY_FILE_CRC32) {
        read.code = keys::key_file_other_checksum;
    }
    return read;
}

// The key file could not be opened: the program ends with its line on the standard error stream.
// A program started from the desktop has no such stream to show, so the same words are shown in a
// box first.
[[noreturn]] void end_unopened(const char* path) {
    const std::string text = "\nCan't open " + std::string(path) + " file";
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    crt::fprintf(stderr, "%s", text.c_str());
    crt::exit(1);
}

}  // namespace

std::uint16_t crc16_file(const char* path) {
    platform::RegularFile file(path);
    if (file.state() != FileState::regular) {
        end_unopened(path);
    }
    std::uint16_t crc = 0;
    file.read_blocks(
        std::numeric_limits<std::size_t>::max(),
        [&](const std::uint8_t* data, std::size_t n) { crc = keys::crc16_update(crc, data, n); });
    return crc;
}

std::uint32_t crc32_file(const char* path) {
    platform::RegularFile file(path);
    if (file.state() != FileState::regular) {
        const std::string text = "\nUnable to open file " + std::string(path) + "\n";
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
        crt::exit(1);
    }
    std::uint32_t crc = keys::crc32_initial;
    file.read_blocks(
        std::numeric_limits<std::size_t>::max(),
        [&](const std::uint8_t* data, std::size_t n) { crc = keys::crc32_update(crc, data, n); });
    return keys::crc32_final(crc);
}

int check_data_file() {
    const KeyFileRead read = read_key_file(key_file_checked);
    if (read.code == keys::key_file_cannot_open) {
        end_unopened(key_file_checked);
    }
    return read.code == keys::key_file_loaded ? 1 : -1;
}

void count_hugekey() {
    if (platform::look_at(key_file_named) == FileState::missing) {
        MessageBoxA(nullptr, "KEZMOR.DTA file not found.", "Error", MB_OK);
        crt::exit(1);
    }
}

int load_hugekey() {
    const KeyFileRead read = read_key_file(key_file_named);
    if (read.code != keys::key_file_loaded) {
        errno = read.error;
        return read.code;
    }
    for (std::size_t n = 0; n < keys::hugekey.size(); ++n) {
        keys::hugekey[n] = n < read.bytes.size() ? read.bytes[n] : -1;
    }
    return keys::key_file_loaded;
}

std::string key_file_failure_text(int code, int error) {
    const auto because = [error] {
        return error != 0 ? " (" + std::string(std::strerror(error)) + ")." : std::string(".");
    };
    std::string text = "The key file C:\\KEZMOR\\KEZMOR.DTA ";
    switch (code) {
        case keys::key_file_cannot_open:
            text += "could not be opened" + because();
            break;
        case keys::key_file_not_regular:
            text +=
                "is not a regular file: it is a folder, a pipe, a device or another special "
                "file, or it was replaced while it was being opened.";
            break;
        case keys::key_file_read_error:
            text += "could not be read" + because();
            break;
        case keys::key_file_other_size:
            text +=
                "has changed since the program started: it no longer has the size of the valid "
                "key file (it was cut short, emptied, extended or replaced).";
            break;
        case keys::key_file_other_checksum:
            text +=
                "has changed since the program started: its checksums no longer match those of "
                "the valid key file (its bytes were altered or replaced).";
            break;
        default:
            text += "could not be loaded.";
            break;
    }
    return text + "\n\nNothing has been written.";
}
