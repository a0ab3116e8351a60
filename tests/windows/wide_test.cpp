#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "paths/wide_windows.h"

namespace {

bool code_page_is_1252() {
    return GetACP() == 1252;
}

TEST(Wide, CodePageTextBecomesUtf16AndBack) {
    if (!code_page_is_1252()) {
        GTEST_SKIP() << "the expectations are those of code page 1252";
    }
    // "café€" in code page 1252, and the same text as UTF-16.
    const std::string ansi = "caf\xE9\x80";
    const std::wstring wide = L"caf\u00E9\u20AC";
    EXPECT_EQ(winpath::to_wide(ansi), wide);
    EXPECT_EQ(winpath::to_ansi(wide), ansi);
}

TEST(Wide, ACharacterOutsideTheCodePageHasNoAnsiForm) {
    if (!code_page_is_1252()) {
        GTEST_SKIP() << "the expectations are those of code page 1252";
    }
    EXPECT_FALSE(winpath::to_ansi(L"key\u4E2D.txt").has_value());
    EXPECT_FALSE(winpath::to_ansi(L"\u0141odz").has_value());
}

}  // namespace
