#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "win32/code_page.h"

namespace {

// What the C library's own converter makes of one byte of Windows-1252: its UTF-8, or nothing
// where the code page defines no character.
std::optional<std::string> glibc_utf8_of(unsigned char byte) {
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* from = in;
    char* to = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    const std::size_t done = iconv(converter, &from, &in_left, &to, &out_left);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    return std::string(out, sizeof out - out_left);
}

TEST(CodePage, EveryByteAgreesWithTheCLibrarysWindows1252) {
    iconv_t probe = iconv_open("UTF-8", "WINDOWS-1252");
    if (probe == reinterpret_cast<iconv_t>(-1)) {
        GTEST_SKIP() << "the C library has no Windows-1252 converter";
    }
    iconv_close(probe);
    int undefined = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string ansi(1, static_cast<char>(b));
        const auto expected = glibc_utf8_of(static_cast<unsigned char>(b));
        if (!expected) {
            ++undefined;
            EXPECT_EQ(platform::ansi_to_utf8(ansi), "\xEF\xBF\xBD") << "byte " << b;
            continue;
        }
        EXPECT_EQ(platform::ansi_to_utf8(ansi), *expected) << "byte " << b;
        EXPECT_EQ(platform::utf8_to_ansi(*expected), ansi) << "byte " << b;
    }
    EXPECT_EQ(undefined, 5);  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D
}

struct Typed {
    const char* utf8;
    std::optional<std::string> ansi;
};

class Passwords : public testing::TestWithParam<Typed> {};

TEST_P(Passwords, AreTheBytesTheWindowsProgramReads) {
    EXPECT_EQ(platform::utf8_to_ansi(GetParam().utf8), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Passwords,
    testing::Values(Typed{"secret1", "secret1"},
                    Typed{"caf\u00E912",
                          "caf\xE9"
                          "12"},
                    Typed{"\u20AC uro", "\x80 uro"},
                    Typed{"\u017Dalud\u017E",
                          "\x8E"
                          "alud\x9E"},
                    Typed{"\u0141\u00F3d\u017A", std::nullopt},  // ł and ź are not in it
                    Typed{"\u65E5\u672C", std::nullopt}, Typed{"\U0001F511", std::nullopt},
                    Typed{"\xC3", std::nullopt},      // cut off in the middle of a character
                    Typed{"\xE9t\xE9", std::nullopt}  // Latin-1 bytes are not UTF-8
                    ));

}  // namespace
