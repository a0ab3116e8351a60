#include "format.h"

#include <array>
#include <cstring>
#include <memory>

#include "crc.h"
#include "crt/crt.h"
#include "crt/read_blocks.h"
#include "crt/stream.h"

char magic_text[6] = {};

void set_magic() {
    std::memcpy(magic_text, "~TARV", 6);
}

int write_id_header(std::FILE* output, const char* old_ext) {
    std::array<std::uint8_t, header_size> header{'~', 'T', 'A', 'R', 'V', 0x1A};
    std::memcpy(&header[6], old_ext, 4);  // three characters and their terminator
    return std::fwrite(header.data(), 1, header.size(), output) == header.size() ? 1 : -1;
}

int compute_signature(const char* path, const char* password, char* signature) {
    crt::Stream file(crt::fopen(path, "rb"));
    if (!file) {
        crt::fprintf(stdout, "\nCan't open file %s\n", path);
        return 1;
    }
    char header[header_size];
    std::fread(header, 1, sizeof header, file.get());
    std::uint16_t crc = 0;
    crt::read_blocks(file.get(), [&](const std::uint8_t* data, std::size_t n) {
        crc = keys::crc16_update(crc, data, n);
    });
    crc = keys::crc16_update(crc, reinterpret_cast<const std::uint8_t*>(password),
                             std::strlen(password));
    std::snprintf(signature, 5, "%04x", crc);
    return 0;
}

void place_signature(const char* path, const char* signature) {
    crt::Stream file(crt::fopen(path, "rb+"));
    if (!file) {
        crt::fprintf(stderr, "\nFile could not be opened for signature placement.");
        // An output without its signature could never be decrypted: it does not stay.
        crt::remove(path);
        crt::exit(1);
    }
    const bool written = std::fseek(file.get(), signature_offset, SEEK_SET) == 0 &&
                         std::fwrite(signature, 1, 4, file.get()) == 4 && file.close() == 0;
    if (!written) {
        file.close();
        crt::fprintf(stderr, "Unrecoverable error ");
        crt::remove(path);
        crt::exit(1);
    }
}

void read_signature(const char* path, char* signature) {
    crt::Stream file(crt::fopen(path, "rb"));
    if (!file) {
        crt::fprintf(stderr, "\nFile signature could not be read.");
        crt::exit(1);
    }
    for (int i = 0; i < signature_offset; ++i) {
        std::getc(file.get());
    }
    // Past the end of the file each byte reads as the end-of-file value, stored as 0xFF.
    for (int i = 0; i < 4; ++i) {
        signature[i] = static_cast<char>(std::getc(file.get()));
    }
    signature[4] = '\0';
}

int check_password(const char* path, const char* password) {
    char stored[5] = {};
    char computed[5] = {};
    read_signature(path, stored);
    compute_signature(path, password, computed);
    return std::strcmp(stored, computed) == 0 ? 1 : 0;
}
