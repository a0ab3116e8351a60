#include "proven_output.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

#include "crc.h"
#include "crt/crt.h"
#include "crt/file_ops.h"
#include "crt/read_blocks.h"
#include "format.h"
#include "transform.h"

namespace {

constexpr std::size_t block_size = crt::stream_block_size;

std::string temporary_name(const std::string& input) {
    static std::random_device entropy;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(entropy()));
    const std::size_t slash = input.rfind('\\');
    const std::string folder =
        slash == std::string::npos ? std::string() : input.substr(0, slash + 1);
    return folder + "~kezmor-" + suffix + ".tmp";
}

}  // namespace

bool ProvenOutput::fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

bool ProvenOutput::create(const std::string& input) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = temporary_name(input);
        stream_ = crt::Stream(platform::create_new_file(path_.c_str()));
        if (stream_) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    path_.clear();
    return fail("the file could not be created");
}

bool ProvenOutput::close() {
    if (stream_.close() != 0) {
        return fail("the last bytes could not be written");
    }
    return true;
}

bool ProvenOutput::prove(const std::string& input, bool encrypted_output, const char* old_ext,
                         const char* password) {
    crt::Stream in(crt::fopen(input.c_str(), "rb"));
    crt::Stream out(crt::fopen(path_.c_str(), "rb"));
    if (!in || !out) {
        return fail("it could not be opened to be read back");
    }
    // The plain side, and the side that holds the transformed body behind a header.
    std::FILE* plain = encrypted_output ? in.get() : out.get();
    std::FILE* body = encrypted_output ? out.get() : in.get();
    std::uint8_t header[header_size] = {};
    if (std::fread(header, 1, header_size, body) != header_size) {
        errno = EIO;
        return fail("it is shorter than a header");
    }
    if (encrypted_output) {
        const std::uint8_t expected[10] = {'~',
                                           'T',
                                           'A',
                                           'R',
                                           'V',
                                           0x1A,
                                           static_cast<std::uint8_t>(old_ext[0]),
                                           static_cast<std::uint8_t>(old_ext[1]),
                                           static_cast<std::uint8_t>(old_ext[2]),
                                           0};
        const std::uint8_t zeros[6] = {};
        if (std::memcmp(header, expected, sizeof expected) != 0 ||
            std::memcmp(header + 14, zeros, sizeof zeros) != 0) {
            errno = EIO;
            return fail("its header is not what was written");
        }
    }
    const KeyStream key(block_size);
    auto plain_block = std::make_unique<std::uint8_t[]>(block_size);
    auto body_block = std::make_unique<std::uint8_t[]>(block_size);
    std::uint16_t crc = 0;
    key_index = 0;
    for (;;) {
        const std::size_t got = std::fread(body_block.get(), 1, block_size, body);
        crc = keys::crc16_update(crc, body_block.get(), got);
        key.apply(body_block.get(), got);
        const std::size_t expected = std::fread(plain_block.get(), 1, block_size, plain);
        if (got != expected || std::memcmp(body_block.get(), plain_block.get(), got) != 0 ||
            std::ferror(body) || std::ferror(plain)) {
            errno = EIO;
            return fail("its bytes do not give back the input's");
        }
        if (got < block_size) {
            break;
        }
    }
    if (encrypted_output) {
        crc = keys::crc16_update(crc, reinterpret_cast<const std::uint8_t*>(password),
                                 std::strlen(password));
        char signature[5];
        std::snprintf(signature, sizeof signature, "%04x", crc);
        if (std::memcmp(header + signature_offset, signature, 4) != 0) {
            errno = EIO;
            return fail("its signature is not the one computed");
        }
    }
    return true;
}

bool ProvenOutput::commit(const std::string& name, const std::string& input) {
    if (platform::copy_permissions(path_.c_str(), input.c_str()) != 0) {
        return fail("its permissions could not be set");
    }
    if (platform::commit_path(path_.c_str()) != 0) {
        return fail("it could not be flushed to the disk");
    }
    // The new name is made durable below; the temporary one need not be.
    if (platform::rename_new(path_.c_str(), name.c_str()) != 0) {
        return fail(errno == EEXIST ? "a file of that name appeared meanwhile"
                                    : "it could not be given its name");
    }
    committed_ = true;
    if (platform::commit_folder(name.c_str()) != 0) {
        return fail("its folder could not be flushed to the disk");
    }
    return true;
}

void ProvenOutput::discard() {
    stream_.close();
    if (!committed_ && !path_.empty()) {
        crt::remove(path_.c_str());
        path_.clear();
    }
}
