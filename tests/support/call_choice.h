#pragma once
// A chosen call as the failing programs' rows write it, the same for the POSIX calls' stand-in and
// the Windows calls': "CALL:FILE:N", or "CALL:FILE@BYTE:N" for the nth of those that reach BYTE.

#include <cstdlib>
#include <string>

// Fills which (call, file, nth, reaching; reaching -1 without a byte): false when the text is no
// such choice.
template <class Which>
bool parse_call_choice(const std::string& text, Which& which) {
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos ||
        text.find(':', second + 1) != std::string::npos) {
        return false;
    }
    which.call = text.substr(0, first);
    which.file = text.substr(first + 1, second - first - 1);
    which.reaching = -1;
    if (const std::size_t at = which.file.find('@'); at != std::string::npos) {
        which.reaching = std::atoll(which.file.c_str() + at + 1);
        which.file.resize(at);
    }
    which.nth = std::atoi(text.c_str() + second + 1);
    return !which.call.empty() && which.nth >= 1;
}
