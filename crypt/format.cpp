#include "format.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "body_crc.h"
#include "crc.h"
#include "files/error_text.h"
#include "runtime/crt.h"
#include "win32/user.h"

char magic_text[6] = {};

void set_magic() {
    std::memcpy(magic_text, "~TARV", 6);
}

void make_id_header(const char* old_ext, std::uint8_t* header) {
    const std::uint8_t start[6] = {'~', 'T', 'A', 'R', 'V', 0x1A};
    std::memset(header, 0, header_size);
    std::memcpy(header, start, sizeof start);
    std::memcpy(header + 6, old_ext, 4);  // three characters and their terminator
}

int write_id_header(platform::NewFile& output, const char* old_ext) {
    std::uint8_t header[header_size];
    make_id_header(old_ext, header);
    return output.append(header, sizeof header) == 0 ? 1 : -1;
}

void signature_text(std::uint16_t body_crc, const char* password, char* signature) {
    const std::uint16_t crc = keys::crc16_update(
        body_crc, reinterpret_cast<const std::uint8_t*>(password), std::strlen(password));
    std::snprintf(signature, 5, "%04x", crc);
}

int compute_signature(const platform::HeldFile& file, const char* password, char* signature,
                      RunProgress* progress) {
    std::uint16_t crc = 0;
    if (!body_crc(file.file(), header_size, file.size(), crc, nullptr, progress)) {
        return 1;
    }
    signature_text(crc, password, signature);
    return 0;
}

void place_signature(platform::NewFile& output, const char* signature) {
    // A new open: some drivers lose an overwrite through the open that wrote the body.
    const bool opened = output.reopen(O_RDWR) == 0;
    if (!opened || output.file().write_at(signature_offset, signature, 4) != 0) {
        // An output without its signature could never be decrypted: it does not stay, and the
        // chosen file has not been touched. The user sees the words before the window goes.
        const std::string why = platform::error_text(errno);
        const std::string line =
            opened ? "Unrecoverable error " : "\nFile could not be opened for signature placement.";
        const std::string text =
            (opened ? "Unrecoverable error: the signature could not be written into the output ("
                    : "File could not be opened for signature placement (") +
            why + ").\n\nNothing was kept of the output, and the chosen file has not been touched.";
        output.discard();
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
        crt::fprintf(stderr, "%s", line.c_str());
        crt::exit(1);
    }
}

int read_signature(const platform::HeldFile& file, char* signature) {
    // Past the end of the file each byte reads as the end-of-file value, stored as 0xFF.
    std::memset(signature, '\xFF', 4);
    signature[4] = '\0';
    return file.file().read_at(signature_offset, signature, 4) < 0 ? -1 : 0;
}

int check_password(const platform::HeldFile& file, const char* password, RunProgress* progress) {
    char stored[5] = {};
    char computed[5] = {};
    if (read_signature(file, stored) != 0 ||
        compute_signature(file, password, computed, progress) != 0) {
        return -1;
    }
    return std::strcmp(stored, computed) == 0 ? 1 : 0;
}

int check_password_of(const platform::HeldFile& file, std::uint16_t body_crc,
                      const char* password) {
    char stored[5] = {};
    char computed[5] = {};
    if (read_signature(file, stored) != 0) {
        return -1;
    }
    signature_text(body_crc, password, computed);
    return std::strcmp(stored, computed) == 0 ? 1 : 0;
}
