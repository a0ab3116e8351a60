// Typed text in the Windows code page, as the program's passwords are on every platform.

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace {

TEST(CodePage, TypedTextBecomesWindows1252OrIsRefused) {
    const struct {
        const char* typed;    // UTF-8
        const char* bytes;    // Windows-1252, or null when refused
        const char* refused;  // the character refused
    } rows[] = {
        {"secret1", "secret1", ""},
        {"caf\xC3\xA9", "caf\xE9", ""},
        {"\xE2\x82\xAC", "\x80", ""},           // the euro sign
        {"\xC5\xB8", "\x9F", ""},               // Y with diaeresis
        {"\xC3\xBF\xC2\xA0", "\xFF\xA0", ""},   // y with diaeresis, no-break space
        {"a\xCE\xA9", nullptr, "\xCE\xA9"},     // omega
        {"\xC2\x81", nullptr, "\xC2\x81"},      // U+0081: a byte the code page leaves unused
        {"\xE9", nullptr, "\xE9"},              // no UTF-8: a lone Latin-1 byte
        {"\xC0\xA9", nullptr, "\xC0"},          // an overlong form
        {"\xE0\x83\xA9", nullptr, "\xE0"},      // e acute, overlong in three bytes
        {"\xF0\x80\x83\xA9", nullptr, "\xF0"},  // and in four
        {"\xF0\x9F\x94\x91", nullptr, "\xF0\x9F\x94\x91"},  // outside the basic plane
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        std::string refused;
        const auto bytes = platform::ansi_text(row.typed, &refused);
        if (row.bytes) {
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(*bytes, row.bytes);
        } else {
            EXPECT_FALSE(bytes.has_value());
            EXPECT_EQ(refused, row.refused);
        }
    }
}

}  // namespace
