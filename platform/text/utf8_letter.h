#pragma once
// Letters of UTF-8 text, told by one rule: an encoding neither overlong nor of a surrogate, nor
// beyond U+10FFFF, with all its bytes.

#include <cstddef>
#include <string_view>

struct Utf8Letter {
    char32_t code = 0;
    std::size_t length = 0;  // in bytes; 0 where no letter begins
};

// The well-formed UTF-8 letter that begins at byte `at` of text: "\xC3\xA9" gives U+00E9 in 2
// bytes; a lone continuation byte, a cut sequence or "\xC0\x80" give length 0.
Utf8Letter utf8_letter_at(std::string_view text, std::size_t at);

// Whether a name's last byte lies inside a letter, so that cutting the name there would leave
// half a letter behind: true when text ends in a continuation byte of a well-formed UTF-8 letter
// that ends with text: "x\xC3\xA9" and
// "\xE2\x82\xAC" do, "AB\xA9" (a byte of Windows-1252 after ASCII), a lone "\xA9" or the first
// bytes of a sequence that text cuts off do not.
bool ends_inside_utf8_letter(std::string_view text);
