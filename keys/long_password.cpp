#include "long_password.h"

#include <cstring>

#include "key_file.h"
#include "runtime/secret_memory.h"

namespace keys {
std::array<std::int32_t, 1000> long_password{};
}

void make_long_password(const char* password) {
    crt::keep_out_of_swap(keys::long_password.data(), sizeof keys::long_password);
    const std::size_t length = std::strlen(password);
    std::size_t j = 0;
    for (std::size_t n = 0; n < keys::long_password.size(); ++n) {
        if (j == length) {
            j = 0;
        }
        // An empty password (never accepted by the rules) reads its terminator.
        const auto character = static_cast<std::int32_t>(static_cast<std::int8_t>(password[j]));
        keys::long_password[n] = character ^ keys::hugekey[n];
        ++j;
    }
}

void forget_long_password() {
    crt::wipe(keys::long_password.data(), sizeof keys::long_password);
}
