#pragma once
// Whether a name's last byte lies inside a letter of UTF-8 text, so that cutting the name there
// would leave half a letter behind.

#include <string_view>

// True when text ends in a continuation byte of a well-formed UTF-8 sequence that ends with text
// (an encoding neither overlong nor of a surrogate, nor beyond U+10FFFF): "x\xC3\xA9" and
// "\xE2\x82\xAC" do, "AB\xA9" (a byte of Windows-1252 after ASCII), a lone "\xA9" or the first
// bytes of a sequence that text cuts off do not.
bool ends_inside_utf8_letter(std::string_view text);
