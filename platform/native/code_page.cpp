// On Windows the A calls hand the program its edits' text in the system's ANSI code page already:
// the password is those bytes as they are.

#include "win32/code_page.h"

namespace platform {

std::optional<std::string> ansi_text(std::string_view typed, std::string* /*first_refused*/) {
    return std::string(typed);
}

}  // namespace platform
