/*
 * Converts text between UTF-8 and Windows-1252, one character at a time. utf8_to_ansi decodes a
 * code point and looks for its byte, and gives up on the whole text at the first failure.
 * ansi_to_utf8 refuses nothing and puts a replacement character where a byte has no meaning. Both
 * use the same table, searched by value in one direction and indexed by byte in the other.
 */
#include "win32/code_page.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Windows-1252's bytes 0x80 to 0x9F; 0 where the code page defines nothing. The rest of the code
// page is Latin-1: byte and code point are equal.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+20AC is entry 0 and gives 0x80. U+0081 lies outside both ranges and is not in the table, so it
// gives nothing.
std::optional<char> byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < high_controls.size(); ++i) {
        if (high_controls[i] == c && c != 0) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// The next code point of UTF-8 text, or nothing for bytes that are not UTF-8.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    // The caller makes sure that at is inside the text. It moves on only when a code point is
    // returned.
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (next & 0x3F);
    }
    at += length;
    return c;
}

// Three bytes are enough here, as the largest value passed in is U+FFFD. U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::string> utf8_to_ansi(std::string_view utf8) {
    std::string ansi;
    for (std::size_t at = 0; at < utf8.size();) {
        // Moves at past the character itself, which is why the loop has no step of its own.
        const auto c = next_code_point(utf8, at);
        const auto byte = c ? byte_of(*c) : std::nullopt;
        if (!byte) {
            return std::nullopt;
        }
        ansi += *byte;
    }
    return ansi;
}

std::string ansi_to_utf8(std::string_view ansi) {
    std::string utf8;
    for (const char b : ansi) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the range test
        // below.
        const auto byte = static_cast<std::uint8_t>(b);
        if (byte >= 0x80 && byte < 0xA0) {
            const char32_t c = high_controls[byte - 0x80U];
            append_utf8(utf8, c != 0 ? c : 0xFFFD);
        } else {
            append_utf8(utf8, byte);
        }
    }
    return utf8;
}

}  // namespace platform
