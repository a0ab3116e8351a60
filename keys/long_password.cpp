/*
 * Repeats the password over all 1000 entries and XORs each with the hugekey entry of the same
 * index, so the hugekey has to be loaded first.
 */
#include "long_password.h"

#include <cstring>

#include "key_file.h"

namespace keys {
std::array<std::int32_t, 1000> long_password{};
}

void make_long_password(const char* password) {
    const std::size_t length = std::strlen(password);
    std::size_t j = 0;
    for (std::size_t n = 0; n < keys::long_password.size(); ++n) {
        if (j == length) {
            j = 0;
        }
        // An empty password (never accepted by the rules) reads its terminator.
        const auto character = static_cast<std::int32_t>(static_cast<std::int8_t>(password[j]));
        // The sign extension reaches the upper bits: byte 0xE9 widens to -23, and with hugekey
        // entry 5 gives -20.
        keys::long_password[n] = character ^ keys::hugekey[n];
        ++j;
    }
}
