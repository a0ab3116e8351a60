#include "files/error_text.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string error_text(int error) {
    return std::strerror(error);
}

bool used_by_another_program(int) {
    return false;
}

CarriedError carry_error() {
    return {errno, 0, nullptr};
}

void put_back(const CarriedError& error) {
    errno = error.errno_value;
}

const char* trash_name() {
    return "trash";
}

}  // namespace platform
