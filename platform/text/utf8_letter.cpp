#include "text/utf8_letter.h"

#include <cstddef>
#include <cstdint>

namespace {

bool is_continuation(char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

// The length that a lead byte gives its sequence, or 0 for a byte that leads none.
std::size_t sequence_length(char lead) {
    const auto byte = static_cast<std::uint8_t>(lead);
    return (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
}

}  // namespace

Utf8Letter utf8_letter_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const std::size_t length = sequence_length(text[at]);
    if (length == 0 || at + length > text.size()) {
        return {};
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if (!is_continuation(text[i])) {
            return {};
        }
        code = (code << 6) | (static_cast<std::uint8_t>(text[i]) & 0x3F);
    }
    // Overlong forms and surrogates are no letters.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return {};
    }
    return {code, length};
}

bool ends_inside_utf8_letter(std::string_view text) {
    if (text.empty() || !is_continuation(text.back())) {
        return false;
    }
    // The lead is the last byte before the run of continuation bytes at the end.
    std::size_t lead = text.size() - 1;
    while (lead > 0 && is_continuation(text[lead]) && text.size() - lead < 4) {
        --lead;
    }
    return utf8_letter_at(text, lead).length == text.size() - lead;
}
