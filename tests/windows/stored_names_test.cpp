// The real program's output names: an extension is counted and stored in the system's code page,
// byte for byte as the format's files have it, and files that earlier builds made (whose names
// were counted in UTF-8) are named back as they were. The rows are for Windows-1252.

#include <gtest/gtest.h>

#include <string>

#include "output_naming.h"
#include "text/code_page.h"

namespace {

struct Row {
    const char* input;
    const char* output;
    const char* stored;  // the header's three bytes (to 0x00)
};

class StoredNames : public testing::Test {
  protected:
    void SetUp() override {
        if (platform::extension_bytes("\xC3\xA9") != std::string("\xE9")) {
            GTEST_SKIP() << "the system's code page is not Windows-1252";
        }
    }
};

TEST_F(StoredNames, AnEncryptionCountsTheExtensionInTheCodePage) {
    const Row rows[] = {
        {"C:\\REPORT.DOC", "C:\\REPORT.DO!", "doc"},
        {"C:\\NOTE.X\xC3\xA9", "C:\\NOTE.X\xC3\xA9!", "x\xE9"},
        {"C:\\N.\xC3\xA9", "C:\\N.__!", "\xE9"},
        {"C:\\DATA.\xC3\x89T\xC3\x89", "C:\\DATA.\xC3\x89T!", "\xC9t\xC9"},
        {"C:\\PRICE.\xE2\x82\xAC", "C:\\PRICE.__!", "\x80"},
        // No best fit: an omega is not stored as "O".
        {"C:\\X.\xCE\xA9", "C:\\X.\xCE\xA9!", "   "},
        {"C:\\X.A\xCE\xA9", "C:\\X.A\xCE\xA9!", "   "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const OutputNaming naming = name_encryption(row.input);
        EXPECT_EQ(naming.output_file, row.output);
        EXPECT_STREQ(naming.old_ext, row.stored);
    }
}

TEST_F(StoredNames, ADecryptionNamesBackTheFormatsFilesAndTheEarlierBuildsOnes) {
    const Row rows[] = {
        {"C:\\DATA.\xC3\x89T!", "C:\\DATA.\xC3\x89t\xC3\x89", "\xC9t\xC9"},
        {"C:\\N.__!", "C:\\N.\xC3\xA9", "\xE9"},
        {"C:\\NOTE.X\xC3\xA9!", "C:\\NOTE.x\xC3\xA9", "x\xE9"},
        {"C:\\X.\xCE\xA9!", "C:\\X.\xCE\xA9", "   "},
        // Made by builds that counted in UTF-8: three spaces, and the name kept whole.
        {"C:\\DATA.\xC3\x89T\xC3\x89!", "C:\\DATA.\xC3\x89T\xC3\x89", "   "},
        {"C:\\NOTE.X\xC3\xA9!", "C:\\NOTE.X\xC3\xA9", "   "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(name_decryption(row.input, row.stored).output_file, row.output);
    }
}

}  // namespace
