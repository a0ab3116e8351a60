/*
 * Checks the checksum kernels, the key file's integrity test and load, and the long password made
 * from a password and the hugekey. The fast checksums are held against plain reference versions,
 * on random bytes from a fixed seed and on the installed key file. The hugekey and the long
 * password are global, so each test that reads them fills or loads them first. Calls that end the
 * process when the key file is missing run in forked children, where their exit code and messages
 * are matched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "answering_backend.h"
#include "crc.h"
#include "drive_c.h"
#include "key_file.h"
#include "long_password.h"
#include "reference_kernels.h"

namespace {

using testing::HasSubstr;

// The generator is taken by reference, so each call moves it on and successive strings differ,
// while the fixed seed repeats the same sequence on every run.
std::string random_bytes(std::mt19937& rng, std::size_t n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xFF);
    }
    return bytes;
}

// The register starts at 0 and needs no final step, so a result can be fed straight back in as the
// start for more bytes.
std::uint16_t fast_crc16(const std::string& bytes) {
    return keys::crc16_update(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::uint32_t fast_crc32(const std::string& bytes) {
    return keys::crc32_final(keys::crc32_update(
        keys::crc32_initial, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(Checksums, CheckValuesAndTheNibbleTable) {
    EXPECT_EQ(fast_crc16("123456789"), 0xBB3D);
    EXPECT_EQ(fast_crc32("123456789"), 0xCBF43926u);
    // An entry is its index after four steps of shifting right and XORing 0xA001 when a 1 falls
    // out: 1 becomes 0xA001, 0xF001, 0xD801, 0xCC01.
    EXPECT_EQ(keys::crc16_nibble_table[1], 0xCC01);
    // Index 8 loses its only 1 at the fourth step, which leaves the bare 0xA001.
    EXPECT_EQ(keys::crc16_nibble_table[8], 0xA001);
    // Entries combine by XOR, so 15 is the entries for 1, 2, 4 and 8 together: 0xCC01 ^ 0xD801 ^
    // 0xF001 ^ 0xA001 = 0x4400.
    EXPECT_EQ(keys::crc16_nibble_table[15], 0x4400);
    EXPECT_EQ(fast_crc16(""), 0);
    EXPECT_EQ(fast_crc32(""), 0u);
}

TEST(Checksums, FastKernelsAgreeWithThePlainMethodAtAnyLengthAndSplit) {
    std::mt19937 rng(20261222);
    for (int round = 0; round < 230; ++round) {
        // Short lengths for the byte-wise tail, long ones for the four-stretch path.
        const std::size_t length = round < 200 ? rng() % 5000 : 65536 + rng() % 400000;
        const std::string bytes = random_bytes(rng, length);
        ASSERT_EQ(fast_crc16(bytes), reference_crc16(bytes)) << bytes.size();
        // Called directly, so the table method is tested whichever way crc16_update takes.
        ASSERT_EQ(keys::crc16_update_by_tables(
                      0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  reference_crc16(bytes))
            << bytes.size();
        ASSERT_EQ(fast_crc32(bytes), reference_crc32(bytes)) << bytes.size();
        // Fed in two pieces, the register carries over.
        const std::size_t cut = bytes.empty() ? 0 : rng() % bytes.size();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // An empty string is cut at 0, which avoids a remainder by zero. Otherwise the cut is at
        // most size - 1, so the second piece has at least one byte.
        const std::uint16_t split =
            keys::crc16_update(keys::crc16_update(0, data, cut), data + cut, bytes.size() - cut);
        ASSERT_EQ(split, reference_crc16(bytes));
        // And two pieces checked apart give the whole when combined.
        const std::uint16_t apart = keys::crc16_combine(
            keys::crc16_update(0, data, cut), keys::crc16_update(0, data + cut, bytes.size() - cut),
            bytes.size() - cut);
        ASSERT_EQ(apart, reference_crc16(bytes)) << bytes.size() << " cut at " << cut;
    }
    // Lengths beyond 32 bits: a run of zero bytes taken in two steps is the same run.
    for (const std::uint64_t most : {std::uint64_t{1} << 32, (std::uint64_t{1} << 40) + 12345}) {
        const std::uint64_t first = most / 3;
        // Zero bytes checked from register 0 give 0, so combining with 0 only carries the first
        // register over that many zero bytes. The start must not be 0, or it would stay 0 for any
        // length and prove nothing.
        EXPECT_EQ(keys::crc16_combine(keys::crc16_combine(0x1D0F, 0, first), 0, most - first),
                  keys::crc16_combine(0x1D0F, 0, most))
            << most;
    }
}

class KeyFile : public DriveCTest {
  protected:
    AnsweringBackend backend;
};

TEST_F(KeyFile, InstalledKeyFilePassesAndAnyOtherFails) {
    const std::string genuine = installed_key_file();
    ASSERT_EQ(genuine.size(), 1000u);
    EXPECT_EQ(crc16_file("C:\\KEZMOR\\KEZMOR.DTA"), reference_crc16(genuine));
    EXPECT_EQ(crc32_file("C:\\KEZMOR\\KEZMOR.DTA"), reference_crc32(genuine));
    EXPECT_EQ(check_data_file(), 1);

    std::string changed = genuine;
    changed[500] = static_cast<char>(changed[500] ^ 1);
    // One bit changed at the same size, one byte too many, one too few, and an empty file.
    for (const std::string& other :
         {changed, genuine + "x", genuine.substr(0, 999), std::string()}) {
        drive.write("KEZMOR/KEZMOR.DTA", other);
        EXPECT_EQ(check_data_file(), -1) << other.size();
    }
    EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(KeyFile, LoadingTakesTheInstalledKeyFileByteForByte) {
    const std::string genuine = installed_key_file();
    ASSERT_EQ(load_hugekey(), 1);
    for (std::size_t n = 0; n < 1000; ++n) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
        // a negative number.
        ASSERT_EQ(keys::hugekey[n], static_cast<unsigned char>(genuine[n])) << n;
    }
    const auto loaded = keys::hugekey;

    // No key file: -1, and the hugekey keeps what it held.
    std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    EXPECT_EQ(load_hugekey(), -1);
    EXPECT_EQ(keys::hugekey, loaded);
}

TEST(LongPassword, RepeatsThePasswordOverTheHugekey) {
    for (std::size_t n = 0; n < 1000; ++n) {
        keys::hugekey[n] = static_cast<std::int32_t>((n * 31 + 5) & 0xFF);
    }
    // The low byte of -1 is 0xFF, which is what the check of slot 998 expects.
    keys::hugekey[998] = -1;  // past the end of a short key file
    const std::string six = "abcdef";
    make_long_password(six.c_str());
    // Slots can hold values with higher bits set, so most checks compare the low byte only.
    const auto low = [](std::int32_t v) { return v & 0xFF; };
    EXPECT_EQ(low(keys::long_password[0]), 'a' ^ keys::hugekey[0]);
    EXPECT_EQ(low(keys::long_password[6]), 'a' ^ keys::hugekey[6]);
    // The password repeats every 6 slots: 996 mod 6 = 0 gives 'a', 998 gives 'c' and 999 gives
    // 'd'.
    EXPECT_EQ(low(keys::long_password[996]), 'a' ^ keys::hugekey[996]);
    EXPECT_EQ(low(keys::long_password[999]), 'd' ^ keys::hugekey[999]);
    EXPECT_EQ(low(keys::long_password[998]), 'c' ^ 0xFF);

    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABC\xE9";
    ASSERT_EQ(forty.size(), 40u);
    make_long_password(forty.c_str());
    EXPECT_EQ(low(keys::long_password[40]), '0' ^ keys::hugekey[40]);
    // 999 mod 40 = 39: the last character, whose high bit is set, gives its byte XOR the key byte.
    EXPECT_EQ(low(keys::long_password[999]), 0xE9 ^ keys::hugekey[999]);
    // The character is widened with its sign: 0xE9 is -23 and slot 999 of the hugekey is 254, so
    // the full value is -233, with low byte 0x17.
    EXPECT_EQ(keys::long_password[999], static_cast<std::int8_t>(0xE9) ^ keys::hugekey[999]);

    const auto first = keys::long_password;
    // A second run must start afresh, not XOR onto the result of the first.
    make_long_password(forty.c_str());
    EXPECT_EQ(keys::long_password, first);
}

class KeyFileMissing : public KeyFile {
  protected:
    // The base set-up goes first; only then is the key file removed.
    void SetUp() override {
        KeyFile::SetUp();
        std::filesystem::remove(host("KEZMOR\\KEZMOR.DTA"));
    }
};

using KeyFileMissingDeathTest = KeyFileMissing;

TEST_F(KeyFileMissingDeathTest, EachPassEndsTheProcessAsItsOwn) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The line on the standard error stream comes after a box with the same words.
    const std::string box_then_line =
        "[box owner=none caption=Error style=16]\nCan't open C:\\KEZMOR\\KEZMOR.DTA file[/box]\n"
        "\nCan't open C:\\KEZMOR\\KEZMOR.DTA file";
    EXPECT_EXIT(check_data_file(), testing::ExitedWithCode(1), HasSubstr(box_then_line));
    EXPECT_EXIT(crc16_file("C:\\KEZMOR\\KEZMOR.DTA"), testing::ExitedWithCode(1),
                HasSubstr(box_then_line));
    // crc32_file has its own wording and box style 0, unlike the style 16 box of the two calls
    // above.
    EXPECT_EXIT(crc32_file("C:\\KEZMOR\\KEZMOR.DTA"), testing::ExitedWithCode(1),
                HasSubstr("[box owner=none caption=Error style=0]\nUnable to open file "
                          "C:\\KEZMOR\\KEZMOR.DTA\n[/box]"));
    EXPECT_EXIT(
        count_hugekey(), testing::ExitedWithCode(1),
        HasSubstr("[box owner=none caption=Error style=0]KEZMOR.DTA file not found.[/box]"));
}

}  // namespace
