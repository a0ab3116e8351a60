// The real program's output names: an extension is counted and stored in the system's code page,
// byte for byte as the format's files have it, and files that earlier builds made (whose names
// were counted in UTF-8) are named back as they were. The rows are for Windows-1252.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "format.h"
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

// The golden files (tests/golden) of extensions in the code page, as the format makes them: the
// program names and heads them byte for byte, and names their decryption back; and the one that
// the program made when it counted extensions in UTF-8 decrypts to its name without "!".
std::string golden(const std::string& utf8_name) {
    const std::string path = std::string(KEZMOR_GOLDEN_DIR) + "/" + utf8_name;
    std::wstring wide(path.size() + 1, L'\0');
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(units > 0 ? units : 0));
    std::ifstream in(std::filesystem::path(wide), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct GoldenRow {
    const char* plain;      // the plain file's path as the program names it
    const char* encrypted;  // the golden file's name, and its name beside the plain file
    const char* decrypted;  // the path that its decryption is given
    bool made_by_format;    // stored in the code page (else: three spaces, by an earlier build)
};

TEST_F(StoredNames, TheGoldenFilesAreNamedAndHeadedByteForByte) {
    const GoldenRow rows[] = {
        {"C:\\G\\SUMMER.\xC3\x89T\xC3\x89", "SUMMER.\xC3\x89T!", "C:\\G\\SUMMER.\xC3\x89t\xC3\x89",
         true},
        {"C:\\G\\PRICE.\xE2\x82\xAC", "PRICE.__!", "C:\\G\\PRICE.\xE2\x82\xAC", true},
        {"C:\\G\\DATA.\xC3\x89T\xC3\x89", "DATA.\xC3\x89T\xC3\x89!",
         "C:\\G\\DATA.\xC3\x89T\xC3\x89", false},
    };
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(row.encrypted);
        const std::string file = golden(row.encrypted);
        ASSERT_GE(file.size(), 20u) << "tests/golden/" << row.encrypted;
        const std::string stored = file.substr(6, 3).c_str();
        EXPECT_EQ(
            name_decryption(std::string("C:\\G\\") + row.encrypted, stored.c_str()).output_file,
            row.decrypted);
        if (!row.made_by_format) {
            continue;  // today's program counts in the code page: it names that file otherwise
        }
        const OutputNaming naming = name_encryption(row.plain);
        EXPECT_EQ(naming.output_file, std::string("C:\\G\\") + row.encrypted);
        std::uint8_t header[header_size];
        make_id_header(naming.old_ext, header);
        // All of the header but the signature, which is the body's.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), signature_offset),
                  file.substr(0, signature_offset));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header) + signature_offset + 4,
                              header_size - signature_offset - 4),
                  file.substr(signature_offset + 4, header_size - signature_offset - 4));
    }
}

}  // namespace
