#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>
#include <string>

#include "crt/crt.h"
#include "drive_c.h"
#include "format.h"
#include "key_file.h"
#include "long_password.h"
#include "reference_kernels.h"
#include "transform.h"

namespace {

using testing::HasSubstr;

class Format : public DriveCTest {
  protected:
    void SetUp() override {
        DriveCTest::SetUp();
        for (std::size_t n = 0; n < 1000; ++n) {
            keys::hugekey[n] = static_cast<std::int32_t>((n * 131 + 17) & 0xFF);
        }
    }

    // Writes C:\PLAIN.DOC and encrypts it into C:\PLAIN.DO! as a run does.
    std::string encrypt(const std::string& plain, const char* password,
                        const char* old_ext = "doc") {
        drive.write("PLAIN.DOC", plain);
        make_long_password(password);
        std::FILE* out = crt::fopen("C:\\PLAIN.DO!", "wb");
        std::FILE* in = crt::fopen("C:\\PLAIN.DOC", "rb");
        EXPECT_TRUE(out && in);
        EXPECT_EQ(write_id_header(out, old_ext), 1);
        key_index = 0;
        EXPECT_EQ(transform_body(in, out), static_cast<std::int64_t>(plain.size()));
        std::fclose(in);
        std::fclose(out);
        char signature[5] = {};
        EXPECT_EQ(compute_signature("C:\\PLAIN.DO!", password, signature), 0);
        place_signature("C:\\PLAIN.DO!", signature);
        return drive.read("PLAIN.DO!");
    }

    std::string decrypt(const char* password) {
        make_long_password(password);
        std::FILE* in = crt::fopen("C:\\PLAIN.DO!", "rb");
        std::FILE* out = crt::fopen("C:\\BACK.DOC", "wb");
        EXPECT_TRUE(out && in);
        char header[header_size];
        EXPECT_EQ(std::fread(header, 1, sizeof header, in), sizeof header);
        key_index = 0;
        transform_body(in, out);
        std::fclose(in);
        std::fclose(out);
        return drive.read("BACK.DOC");
    }

    static std::string sample(std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
        }
        return bytes;
    }
};

TEST_F(Format, KnownAnswersAndRoundTripsAtBodySizesAroundTheKeyLength) {
    const std::string password = "Secret";
    for (std::size_t size : {0u, 1u, 999u, 1000u, 1001u, 4321u}) {
        const std::string plain = sample(size);
        const std::string encrypted = encrypt(plain, password.c_str());
        ASSERT_EQ(encrypted.size(), size + 20);
        EXPECT_EQ(encrypted.substr(0, 10), std::string("~TARV\x1A"
                                                       "doc\0",
                                                       10));
        EXPECT_EQ(encrypted.substr(14, 6), std::string(6, '\0'));
        for (std::size_t k = 0; k < size; ++k) {
            const int key = password[(k % 1000) % password.size()] ^ keys::hugekey[k % 1000];
            ASSERT_EQ(static_cast<unsigned char>(encrypted[20 + k]),
                      static_cast<unsigned char>(plain[k] ^ key))
                << "body byte " << k;
        }
        char expected[5];
        std::snprintf(expected, sizeof expected, "%04x",
                      reference_crc16(password, reference_crc16(encrypted.substr(20))));
        EXPECT_EQ(encrypted.substr(10, 4), expected) << size;
        EXPECT_EQ(decrypt(password.c_str()), plain) << size;
    }
}

TEST_F(Format, SignatureHasFourLowerCaseDigitsWithLeadingZeros) {
    bool saw_leading_zero = false;
    for (int n = 0; n < 400 && !saw_leading_zero; ++n) {
        const std::string password = "pass" + std::to_string(n);
        const std::string signature = encrypt("some text", password.c_str()).substr(10, 4);
        // Four lower-case hexadecimal digits (no regular expression: Windows' GoogleTest has only
        // the simple ones).
        ASSERT_EQ(signature.size(), 4u);
        ASSERT_EQ(signature.find_first_not_of("0123456789abcdef"), std::string::npos) << signature;
        saw_leading_zero = signature[0] == '0';
    }
    EXPECT_TRUE(saw_leading_zero);
    // An empty body signs the password alone.
    char expected[5];
    std::snprintf(expected, sizeof expected, "%04x", reference_crc16("Secret"));
    EXPECT_EQ(encrypt("", "Secret").substr(10, 4), expected);
}

TEST_F(Format, HeaderHoldsTheExtensionAsStored) {
    EXPECT_EQ(encrypt("x", "Secret", "cc\0").substr(6, 4), std::string("cc\0\0", 4));
    EXPECT_EQ(encrypt("x", "Secret", "c\0\0").substr(6, 4), std::string("c\0\0\0", 4));
    EXPECT_EQ(encrypt("x", "Secret", "   ").substr(6, 4), std::string("   \0", 4));
}

TEST_F(Format, CheckPasswordRecognisesOnlyTheRightPasswordAndBody) {
    const std::string plain = sample(2500);
    const std::string good = encrypt(plain, "Secret");
    struct Case {
        const char* name;
        std::size_t offset;  // byte to change, or npos
        const char* password;
        int expected;
    };
    const std::size_t none = std::string::npos;
    const Case cases[] = {
        {"right password", none, "Secret", 1},
        {"one character wrong", none, "Secreu", 0},
        {"letter case wrong", none, "secret", 0},
        {"longer", none, "Secret!", 0},
        {"body byte changed", 20 + 1234, "Secret", 0},
        {"last body byte changed", good.size() - 1, "Secret", 0},
        {"byte 5 changed", 5, "Secret", 1},
        {"byte 9 changed", 9, "Secret", 1},
        {"byte 14 changed", 14, "Secret", 1},
        {"byte 19 changed", 19, "Secret", 1},
        {"extension changed", 7, "Secret", 1},
        {"signature changed", 12, "Secret", 0},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        if (c.offset != none) {
            bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x41);
        }
        drive.write("PLAIN.DO!", bytes);
        EXPECT_EQ(check_password("C:\\PLAIN.DO!", c.password), c.expected) << c.name;
    }
    for (std::size_t length : {0u, 9u, 12u, 13u}) {
        drive.write("PLAIN.DO!", good.substr(0, length));
        EXPECT_EQ(check_password("C:\\PLAIN.DO!", "Secret"), 0) << "file of " << length << " bytes";
    }
}

TEST_F(Format, AnotherHugekeyPassesTheCheckButGivesOtherBytes) {
    const std::string plain = sample(3000);
    drive.write("PLAIN.DO!", encrypt(plain, "Secret"));
    keys::hugekey[17] ^= 0x55;
    EXPECT_EQ(check_password("C:\\PLAIN.DO!", "Secret"), 1);
    const std::string back = decrypt("Secret");
    EXPECT_EQ(back.size(), plain.size());
    EXPECT_NE(back, plain);
}

TEST_F(Format, TheKeyIndexStartsOverAfterTheLastEntry) {
    make_long_password("Secret");
    KeyStream stream(64);
    std::uint8_t bytes[2500] = {};
    key_index = 0;
    stream.apply(bytes, 1000);
    EXPECT_EQ(key_index, 1000);
    stream.apply(bytes + 1000, 1500);
    EXPECT_EQ(key_index, 500);
    for (std::size_t k = 0; k < sizeof bytes; ++k) {
        ASSERT_EQ(bytes[k], keys::long_password[k % 1000] & 0xFF) << k;
    }
}

TEST_F(Format, SignatureOfAMissingFileIsReportedOnTheStandardOutput) {
    char signature[5] = "abcd";
    testing::internal::CaptureStdout();
    EXPECT_EQ(compute_signature("C:\\NONE.DO!", "Secret", signature), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCan't open file C:\\NONE.DO!\n");
    EXPECT_STREQ(signature, "abcd");
    // Inside the check, the untouched signature is empty and never equal.
    drive.write("SHORT.DO!", "~TARV");
    EXPECT_EQ(check_password("C:\\SHORT.DO!", "Secret"), 0);
}

TEST_F(Format, FastTransformAgreesWithTheBytewiseDefinition) {
    std::mt19937 rng(99);
    make_long_password("Another password");
    for (std::size_t span : {64u, 1000u, 4096u, 1u << 20}) {
        const KeyStream stream(span);
        key_index = 0;
        int reference_index = 0;
        for (int round = 0; round < 40; ++round) {
            std::vector<std::uint8_t> bytes(rng() % 9000);
            for (auto& b : bytes) {
                b = static_cast<std::uint8_t>(rng());
            }
            std::vector<std::uint8_t> expected = bytes;
            for (auto& b : expected) {
                if (reference_index == 1000) {
                    reference_index = 0;
                }
                b = static_cast<std::uint8_t>(b ^ keys::long_password[static_cast<std::size_t>(reference_index++)]);
            }
            stream.apply(bytes.data(), bytes.size());
            ASSERT_EQ(bytes, expected) << "span " << span << ", round " << round;
            ASSERT_EQ(key_index, reference_index);
        }
    }
}

using FormatDeathTest = Format;

TEST_F(FormatDeathTest, FilesThatCannotBeOpenedEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(place_signature("C:\\NONE.DO!", "abcd"), testing::ExitedWithCode(1),
                HasSubstr("\nFile could not be opened for signature placement."));
    EXPECT_EXIT(read_signature("C:\\NONE.DO!", nullptr), testing::ExitedWithCode(1),
                HasSubstr("\nFile signature could not be read."));
    EXPECT_EXIT(check_password("C:\\NONE.DO!", "Secret"), testing::ExitedWithCode(1),
                HasSubstr("\nFile signature could not be read."));
}

}  // namespace
