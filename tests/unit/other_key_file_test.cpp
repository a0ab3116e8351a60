// A program built for another key file than the installed one, as the build's key file option
// allows: this test is built once for a key file longer than 1000 bytes and once for a shorter one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "answering_backend.h"
#include "drive_c.h"
#include "key_file.h"

namespace {

std::string other_key_file() {
    std::ifstream in(OTHER_KEY_FILE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OtherKeyFile : public DriveCTest {
  protected:
    AnsweringBackend backend;
};

TEST_F(OtherKeyFile, ItsFirstThousandBytesAreTheHugekeyAndPositionsPastItsEndAreMinusOne) {
    const std::string key = other_key_file();
    ASSERT_NE(key.size(), 1000u);
    drive.write("KEZMOR/KEZMOR.DTA", key);
    EXPECT_EQ(check_data_file(), 1);
    ASSERT_EQ(load_hugekey(), 1);
    for (std::size_t n = 0; n < 1000; ++n) {
        const int expected = n < key.size() ? static_cast<unsigned char>(key[n]) : -1;
        ASSERT_EQ(keys::hugekey[n], expected) << n;
    }
}

TEST_F(OtherKeyFile, AnyOtherContentIsRefusedAndLeavesTheHugekey) {
    const std::string key = other_key_file();
    drive.write("KEZMOR/KEZMOR.DTA", key);
    ASSERT_EQ(load_hugekey(), 1);
    const auto loaded = keys::hugekey;

    std::string last_changed = key;
    last_changed.back() = static_cast<char>(last_changed.back() ^ 0x01);
    struct Row {
        const char* name;
        std::string content;
        int load;
    };
    // A byte past the first 1000 never reaches the hugekey, but the checksums cover it.
    const Row rows[] = {
        {"installed key file", installed_key_file(), -4},
        {"last byte changed", last_changed, -5},
        {"cut short by one byte", key.substr(0, key.size() - 1), -4},
        {"grown by one byte", key + "k", -4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        drive.write("KEZMOR/KEZMOR.DTA", row.content);
        EXPECT_EQ(check_data_file(), -1);
        EXPECT_EQ(load_hugekey(), row.load);
        EXPECT_EQ(keys::hugekey, loaded);
    }
}

}  // namespace
