#include "text/code_page.h"

#include "text/utf8_letter.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// The code points of Windows-1252's bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> upper_controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<char> byte_for(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < upper_controls.size(); ++i) {
        if (upper_controls[i] != 0 && upper_controls[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ansi_text(std::string_view typed, std::string* first_refused) {
    std::string bytes;
    for (std::size_t at = 0; at < typed.size();) {
        const auto [code, length] = utf8_letter_at(typed, at);
        const std::optional<char> byte = length > 0 ? byte_for(code) : std::nullopt;
        if (!byte) {
            if (first_refused) {
                *first_refused = std::string(typed.substr(at, length > 0 ? length : 1));
            }
            return std::nullopt;
        }
        bytes += *byte;
        at += length;
    }
    return bytes;
}

// Linux takes any bytes as a name, and the scripted program names files as the Linux one does.
std::string stored_name_text(std::string_view stored) {
    return std::string(stored);
}

std::optional<std::string> extension_bytes(std::string_view name_text) {
    return std::string(name_text);
}

bool ends_inside_character(std::string_view stored) {
    return ends_inside_utf8_letter(stored);
}

}  // namespace platform
