// The real program's text under its manifest: file names in UTF-8, passwords in the system's ANSI
// code page as its A calls gave them before.

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>

#include "paths/wide_windows.h"
#include "text/code_page.h"

namespace {

UINT system_code_page() {
    wchar_t text[16] = {};
    DWORD size = sizeof text;
    RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", L"ACP",
                 RRF_RT_REG_SZ, nullptr, text, &size);
    return static_cast<UINT>(std::wcstoul(text, nullptr, 10));
}

TEST(NativeText, TheAnsiCallsSpeakUtf8AndAPasswordIsTheSystemCodePagesBytes) {
    // Built with the program's manifest, as the program is.
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    if (system_code_page() != 1252) {
        GTEST_SKIP() << "the expectations are those of code page 1252, this system has "
                     << system_code_page();
    }
    // "café€" as an edit gives it now, and as it gave it before.
    EXPECT_EQ(platform::ansi_text("caf\xC3\xA9\xE2\x82\xAC"), std::string("caf\xE9\x80"));
    EXPECT_EQ(platform::ansi_text(""), std::string());
    // Nothing is refused: where the code page lacks a character, Windows' own stand-in takes its
    // place, as it did in the A calls.
    EXPECT_EQ(platform::ansi_text("a\xE4\xB8\xAD"), std::string("a?"));
}

TEST(NativeText, PathsGoBetweenUtf8AndUtf16WholeAndNeverCutInsideACharacter) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    // "C:\北京 été" both ways.
    const std::string utf8 = "C:\\\xE5\x8C\x97\xE4\xBA\xAC \xC3\xA9t\xC3\xA9";
    const std::wstring utf16 = L"C:\\\u5317\u4EAC \u00E9t\u00E9";
    EXPECT_EQ(winpath::to_wide(utf8), utf16);
    EXPECT_EQ(winpath::to_ansi(utf16), utf8);
    // Bytes cut inside a character are no name.
    EXPECT_FALSE(winpath::to_wide("A.X\xC3!").has_value());
}

TEST(NativeText, AnExtensionStoredInTheSystemCodePageIsReadInItAgain) {
    if (system_code_page() != 1252) {
        GTEST_SKIP() << "the expectations are those of code page 1252, this system has "
                     << system_code_page();
    }
    // "t\u00e9" as the program stored it when its text was code page 1252, and as it stores it now.
    EXPECT_EQ(platform::stored_name_text("t\xE9"), "t\xC3\xA9");
    EXPECT_EQ(platform::stored_name_text("t\xC3\xA9"), "t\xC3\xA9");
    EXPECT_EQ(platform::stored_name_text("doc"), "doc");
    EXPECT_EQ(platform::stored_name_text(""), "");
}

}  // namespace
