#include "files/error_text.h"

#include <cstring>

namespace platform {

std::string error_text(int error) {
    return std::strerror(error);
}

const char* trash_name() {
    return "trash";
}

}  // namespace platform
