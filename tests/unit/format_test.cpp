/*
 * Checks the encrypted file layout and the code that writes, reads and verifies it: a 20-byte
 * header holding a four-digit signature, then the plain bytes XORed with a repeating key of 1000
 * entries. A fixture fills the key table, and its helpers encrypt and decrypt through files on a
 * test drive, while expected bytes and checksums come from separate bytewise code. The password
 * must first be made into the shared long password and the shared key index set to 0, because the
 * transforms take neither as an argument. Long bodies then go through parts working side by side,
 * with faults injected and progress counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <filesystem>

#include "answering_backend.h"
#include "body_crc.h"
#include "body_proof.h"
#include "crc.h"
#include "drive_c.h"
#include "failing_transfer.h"
#ifndef _WIN32
#include "failing_calls.h"
#endif
#include "format.h"
#include "key_file.h"
#include "long_password.h"
#include "parts.h"
#include "reference_kernels.h"
#include "run_progress.h"
#include "runtime/crt.h"
#include "transform.h"

namespace {

using testing::HasSubstr;

class Format : public DriveCTest {
  protected:
    // The base class comes first because it sets up the drive. The table is filled anew for each
    // test, so a test may change an entry without touching the next one.
    void SetUp() override {
        DriveCTest::SetUp();
        for (std::size_t n = 0; n < 1000; ++n) {
            // The mask keeps each entry within one byte: entry 0 is 17, entry 1 is 148, and entry
            // 2 is 279 & 255 = 23.
            keys::hugekey[n] = static_cast<std::int32_t>((n * 131 + 17) & 0xFF);
        }
    }

    // Writes C:\PLAIN.DOC and encrypts it into C:\PLAIN.DO! as a run does.
    std::string encrypt(const std::string& plain, const char* password,
                        const char* old_ext = "doc") {
        drive.write("PLAIN.DOC", plain);
        // Tests encrypt several times on one drive; with the old output gone, the bytes read back
        // at the end can only be this call's.
        std::filesystem::remove(drive.path() / "PLAIN.DO!");
        make_long_password(password);
        platform::HeldFile in;
        EXPECT_EQ(in.hold("C:\\PLAIN.DOC"), platform::HeldFile::Hold::held);
        platform::NewFile out;
        EXPECT_EQ(out.create_beside(in), 0);
        // The header must go out before the body, because the output is appended to and the body
        // has to begin at byte 20.
        EXPECT_EQ(write_id_header(out, old_ext), 1);
        // The transform goes on from wherever the shared index stands, so both directions have to
        // start the body at entry 0 or the bytes would not come back.
        key_index = 0;
        std::uint16_t body_crc = 0;
        EXPECT_EQ(transform_body(in.file(), 0, in.size(), out, body_crc),
                  static_cast<std::int64_t>(plain.size()));
        // Four digits and the terminating null. The signature needs the checksum of the encrypted
        // body, which is known only once the transform has run, so it is placed in the header
        // afterwards.
        char signature[5] = {};
        signature_text(body_crc, password, signature);
        place_signature(out, signature);
        EXPECT_EQ(out.give_name(in, "PLAIN.DO!"), 0);
        return drive.read("PLAIN.DO!");
    }

    // Decrypts whatever PLAIN.DO! holds at the moment, starting behind the header. Neither the
    // password nor the transform's count is checked here: a wrong key simply yields other bytes,
    // and the callers compare the result.
    std::string decrypt(const char* password) {
        make_long_password(password);
        std::filesystem::remove(drive.path() / "BACK.DOC");
        platform::HeldFile in;
        EXPECT_EQ(in.hold("C:\\PLAIN.DO!"), platform::HeldFile::Hold::held);
        platform::NewFile out;
        EXPECT_EQ(out.create_beside(in), 0);
        key_index = 0;
        std::uint16_t written_crc = 0;
        transform_body(in.file(), header_size, in.size(), out, written_crc);
        EXPECT_EQ(out.give_name(in, "BACK.DOC"), 0);
        return drive.read("BACK.DOC");
    }

    // Random plain bytes (from `seed`) and the body that the definition makes of them byte by byte
    // with the password "Secret", whose long password is made: long enough for several parts, and
    // of an odd length.
    struct LongBody {
        // Both strings have the same length; `body` has no header, so callers put 20 bytes of
        // their own before it where a whole file is needed.
        std::string plain;
        std::string body;
    };
    static LongBody long_body(unsigned seed) {
        const char* password = "Secret";
        make_long_password(password);
        std::mt19937 rng(seed);
        // That is 41,943,817 bytes, which is neither a whole number of MiB nor a multiple of the
        // 1000 key entries.
        LongBody made{std::string((40 << 20) + 777, '\0'), {}};
        for (char& c : made.plain) {
            c = static_cast<char>(rng() & 0xFF);
        }
        made.body.assign(made.plain.size(), '\0');
        for (std::size_t k = 0; k < made.plain.size(); ++k) {
            // The password starts over with every 1000 bytes, not only when it runs out: byte 1000
            // takes letter 0 again, although 1000 % 6 is 4. Byte 0 is XORed with 'S' (0x53) ^ 17
            // (0x11) = 0x42.
            const int key = password[(k % 1000) % 6] ^ keys::hugekey[k % 1000];
            made.body[k] = static_cast<char>(made.plain[k] ^ key);
        }
        return made;
    }

    // Gives 1 for a match, 0 for a refusal and -1 when the file could not be read, as the tests
    // below expect. A failed hold is reported together with the path.
    static int check(const char* path, const char* password) {
        platform::HeldFile held;
        EXPECT_EQ(held.hold(path), platform::HeldFile::Hold::held) << path;
        return check_password(held, password);
    }

    static std::string sample(std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) {
            // The i / 300 term keeps the pattern from repeating every 256 bytes: byte 0 is 0,
            // while byte 512 is (3584 + 1) & 255 = 1. Bytes taken from the wrong offset are then
            // more likely to show.
            bytes[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
        }
        return bytes;
    }
};

TEST_F(Format, KnownAnswersAndRoundTripsAtBodySizesAroundTheKeyLength) {
    const std::string password = "Secret";
    // These sizes cover no body at all, a single byte, one byte either side of a full key, exactly
    // one key, and several keys with a remainder.
    for (std::size_t size : {0u, 1u, 999u, 1000u, 1001u, 4321u}) {
        const std::string plain = sample(size);
        const std::string encrypted = encrypt(plain, password.c_str());
        ASSERT_EQ(encrypted.size(), size + 20);
        // The literal is split because a hexadecimal escape takes every hex digit that follows, so
        // the 'd' of "doc" would be drawn into \x1A. The explicit length keeps the null that fills
        // the fourth byte of the extension.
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
        // The checksum of the encrypted body is the starting value for the checksum of the
        // password, so the signature depends on both, and in that order.
        char expected[5];
        std::snprintf(expected, sizeof expected, "%04x",
                      reference_crc16(password, reference_crc16(encrypted.substr(20))));
        EXPECT_EQ(encrypted.substr(10, 4), expected) << size;
        EXPECT_EQ(decrypt(password.c_str()), plain) << size;
    }
}

TEST_F(Format, SignatureHasFourLowerCaseDigitsWithLeadingZeros) {
    bool saw_leading_zero = false;
    // About one checksum in sixteen begins with the digit 0, so the search normally ends long
    // before 400 passwords. Without zero padding, such a signature would fill fewer than its four
    // bytes.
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
    // With no body bytes the checksum is still at its starting value when the password is added,
    // so the reference needs only the password.
    std::snprintf(expected, sizeof expected, "%04x", reference_crc16("Secret"));
    EXPECT_EQ(encrypt("", "Secret").substr(10, 4), expected);
}

// The extension takes header bytes 6 to 9. A short one is filled up with nulls and spaces are kept
// as they are; the comparison strings carry explicit lengths because they contain nulls.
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
    // The signature at bytes 10 to 13 covers the encrypted body and the password, so a change
    // there or in the body is refused. Changes to the other header bytes listed here go unnoticed,
    // and the check still gives 1.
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
            // XOR with a nonzero mask is sure to change the byte, whatever it was. In the
            // signature it also turns a digit into something that is no digit: '1' (0x31) becomes
            // 'p' (0x70).
            bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x41);
        }
        drive.write("PLAIN.DO!", bytes);
        EXPECT_EQ(check("C:\\PLAIN.DO!", c.password), c.expected) << c.name;
    }
    // The signature ends at byte 13, so a file needs 14 bytes to hold it whole. Each of these
    // lengths falls short, and the answer is 0, a refusal, not the -1 of a failed read.
    for (std::size_t length : {0u, 9u, 12u, 13u}) {
        drive.write("PLAIN.DO!", good.substr(0, length));
        EXPECT_EQ(check("C:\\PLAIN.DO!", "Secret"), 0) << "file of " << length << " bytes";
    }
}

TEST_F(Format, AnotherHugekeyPassesTheCheckButGivesOtherBytes) {
    const std::string plain = sample(3000);
    drive.write("PLAIN.DO!", encrypt(plain, "Secret"));
    // Checking uses the stored body and the password, not this table, so the signature still
    // matches. Decryption makes the long password again from the changed table, and bytes 17, 1017
    // and 2017 come out different.
    keys::hugekey[17] ^= 0x55;
    EXPECT_EQ(check("C:\\PLAIN.DO!", "Secret"), 1);
    const std::string back = decrypt("Secret");
    EXPECT_EQ(back.size(), plain.size());
    EXPECT_NE(back, plain);
}

TEST_F(Format, TheKeyIndexStartsOverAfterTheLastEntry) {
    make_long_password("Secret");
    KeyStream stream(64);
    // XOR with zero gives the key itself, so after the two calls the buffer shows exactly which
    // entry was used for each byte.
    std::uint8_t bytes[2500] = {};
    key_index = 0;
    stream.apply(bytes, 1000);
    // After the last entry the index rests at 1000 and goes back to 0 only when another byte needs
    // a key. The next 1500 bytes therefore use entries 0 to 999 and then 0 to 499, which leaves
    // 500.
    EXPECT_EQ(key_index, 1000);
    stream.apply(bytes + 1000, 1500);
    EXPECT_EQ(key_index, 500);
    for (std::size_t k = 0; k < sizeof bytes; ++k) {
        ASSERT_EQ(bytes[k], keys::long_password[k % 1000] & 0xFF) << k;
    }
}

TEST_F(Format, ABodyThatCannotBeReadIsNeverAPasswordVerdict) {
    drive.write("PLAIN.DO!", encrypt(sample(3000), "Secret"));
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\PLAIN.DO!"), platform::HeldFile::Hold::held);
    // The stored signature, then the body: a failure at either is a read failure, whatever the
    // password, and a stored signature of zeros does not match an unread body.
    for (int nth : {1, 2}) {
        // The fault is armed for the nth read made while this object lives, so it is created after
        // the file is held and just before the call under test.
        FailingTransfer failing(FailingTransfer::Call::read, nth);
        EXPECT_EQ(check_password(held, "Secret"), -1) << "read " << nth;
        EXPECT_EQ(errno, FailingTransfer::error(FailingTransfer::Call::read));
        char signature[5] = "abcd";
        if (nth == 1) {
            FailingTransfer again(FailingTransfer::Call::read, 1);
            // The return value 1 means failure here, unlike in check_password, where 1 is a match.
            // The buffer is filled with text beforehand so that any write to it would show.
            EXPECT_EQ(compute_signature(held, "Secret", signature), 1);
            EXPECT_STREQ(signature, "abcd") << "left as it was";
        }
    }
    // Nine bytes of text and eleven zeros make up the 20-byte header, so the stored signature at
    // bytes 10 to 13 is all zeros.
    drive.write("ZEROS.DO!", std::string("~TARV\x1A"
                                         "doc",
                                         9) +
                                 std::string(11, '\0') + "body");
    platform::HeldFile zeros;
    ASSERT_EQ(zeros.hold("C:\\ZEROS.DO!"), platform::HeldFile::Hold::held);
    FailingTransfer failing(FailingTransfer::Call::read, 2);
    EXPECT_EQ(check_password(zeros, "Secret"), -1);
}

// The number of parts is the smallest of the cores, the cap and the whole 4 MiB units in the
// stretch, but at least one. So 7 MiB stays in one part, 8 MiB makes two, and 31 MiB with 64 cores
// and the larger cap makes seven.
TEST(Parts, AStretchIsCutIntoWholeBlocksOfAtLeast4MiBThatCoverItOnce) {
    constexpr std::int64_t mib = 1 << 20;
    const struct {
        std::int64_t from, to;
        unsigned cores;
        std::size_t parts;
        // Rows that leave out the last value take this default cap; the other rows name the larger
        // one used when only one file is read.
        unsigned most = most_parts;
    } cases[] = {
        {0, 0, 4, 1},
        {20, 20 + 7 * mib, 4, 1},
        {20, 20 + 8 * mib, 4, 2},
        {0, 16 * mib, 15, 4},
        {0, 256 * mib + 1, 4, 4},
        {0, 256 * mib + 1, 2, 2},
        {0, 256 * mib + 1, 1, 1},
        {0, 256 * mib + 1, 64, 4},
        {7, 5 * (std::int64_t{1} << 30) + 3, 3, 3},
        {0, 256 * mib + 1, 64, 8, most_parts_of_one_read},
        {0, 256 * mib + 1, 6, 6, most_parts_of_one_read},
        {20, 20 + 31 * mib, 64, 7, most_parts_of_one_read},
    };
    for (const auto& c : cases) {
        const auto parts = parts_of(c.from, c.to, c.cores, c.most);
        ASSERT_EQ(parts.size(), c.parts)
            << c.to << " with " << c.cores << " cores, at most " << c.most;
        std::int64_t at = c.from;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].from, at) << "part " << i << " follows the one before";
            EXPECT_LE(parts[i].from, parts[i].to);
            // Only the last part may have an odd length or be short; for an empty stretch it is
            // also the only part, running from 0 to 0.
            if (i + 1 < parts.size()) {
                EXPECT_EQ((parts[i].to - parts[i].from) % mib, 0) << "whole blocks";
                EXPECT_GE(parts[i].to - parts[i].from, 4 * mib);
            }
            // Each part has to begin where the one before ended, so a gap or an overlap fails at
            // the next part, and a missing tail fails after the loop.
            at = parts[i].to;
        }
        EXPECT_EQ(at, c.to) << "the last part ends at the end";
    }
}

TEST_F(Format, ALongBodyIsCheckedInPartsWithTheSameResult) {
    // Parts of 4 MiB and more are read side by side; the odd length leaves a short last part.
    std::mt19937 rng(7);
    std::string bytes((48 << 20) + 12345, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xFF);
    }
    drive.write("LONG.DO!", bytes);
    platform::HeldFile held;
    ASSERT_EQ(held.hold("C:\\LONG.DO!"), platform::HeldFile::Hold::held);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const struct {
        std::int64_t from, to;
        // For the stretch from 17 MiB to 50 MiB the file ends at 48 MiB + 12345 bytes, so 31 MiB +
        // 12345 bytes count. An end beyond the file is no error.
        std::size_t length;  // the bytes that count: the file may end before `to`
    } cases[] = {
        {header_size, held.size(), bytes.size() - header_size},
        {header_size, held.size() + (40 << 20), bytes.size() - header_size},
        {17 << 20, 50 << 20, bytes.size() - (17 << 20)},
        {5, 5 + (32 << 20), 32 << 20},
    };
    for (const auto& c : cases) {
        std::uint16_t crc = 0;
        ASSERT_TRUE(body_crc(held.file(), c.from, c.to, crc));
        // The reference runs over the same bytes in one piece from 0, so this fails if the
        // checksums of the parts are joined in the wrong order or with a wrong length.
        EXPECT_EQ(crc, keys::crc16_update_by_tables(0, data + c.from, c.length))
            << c.from << " to " << c.to;
    }
    // A read that fails in any part fails the whole.
    for (int nth : {1, 20, 49}) {
        FailingTransfer failing(FailingTransfer::Call::read, nth);
        std::uint16_t crc = 0;
        // Cleared first, so the value checked below cannot be left over from an earlier round.
        errno = 0;
        EXPECT_FALSE(body_crc(held.file(), header_size, held.size(), crc)) << "read " << nth;
        EXPECT_EQ(errno, FailingTransfer::error(FailingTransfer::Call::read));
    }
}

TEST_F(Format, ALongEncryptionIsProvenInPartsAndAnyFaultInAnyPartShows) {
    // An encryption made byte by byte from the definition, long enough for several parts.
    const auto [plain, body] = long_body(11);
    const std::string header(20, 'h');  // the proof of the body does not read it
    const auto size = static_cast<std::int64_t>(plain.size());
    struct Case {
        const char* what;
        std::string output;
        std::string input;
        BodyProof expected;
    };
    std::string changed = body;
    // A single bit is flipped 35 MiB into a body of about 40 MiB.
    changed[(35 << 20) + 5] ^= 0x20;
    const Case cases[] = {
        {"intact", header + body, plain, BodyProof::proven},
        {"a byte changed in the last part", header + changed, plain, BodyProof::differs},
        {"a byte changed in the first part", header + "?" + body.substr(1), plain,
         BodyProof::differs},
        {"the output a byte longer", header + body + "x", plain, BodyProof::differs},
        {"the output a byte shorter", header + body.substr(0, body.size() - 1), plain,
         BodyProof::differs},
        {"the input a byte longer", header + body, plain + "x", BodyProof::differs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write("OUT.BI!", c.output);
        drive.write("IN.BIN", c.input);
        platform::HeldFile output;
        platform::HeldFile input;
        ASSERT_EQ(output.hold("C:\\OUT.BI!"), platform::HeldFile::Hold::held);
        ASSERT_EQ(input.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
        std::uint16_t crc = 0;
        // The size passed stays that of the intact input in every case, so the proof itself has to
        // notice that a file is longer or shorter than this. On success the checksum is that of
        // the encrypted body.
        EXPECT_EQ(prove_body(output.file(), input.file(), size, crc), c.expected);
        if (c.expected == BodyProof::proven) {
            EXPECT_EQ(crc, keys::crc16_update_by_tables(
                               0, reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        }
    }
    // A read that fails, in whichever part and of whichever file, is no verdict on the bytes.
    drive.write("OUT.BI!", header + body);
    drive.write("IN.BIN", plain);
    platform::HeldFile output;
    platform::HeldFile input;
    ASSERT_EQ(output.hold("C:\\OUT.BI!"), platform::HeldFile::Hold::held);
    ASSERT_EQ(input.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
    // The parts read both files at the same time, so which file the nth read falls on may vary
    // from run to run; either of the two unreadable results is accepted.
    for (int nth : {1, 2, 77, 150}) {
        FailingTransfer failing(FailingTransfer::Call::read, nth);
        std::uint16_t crc = 0;
        errno = 0;
        const BodyProof result = prove_body(output.file(), input.file(), size, crc);
        EXPECT_TRUE(result == BodyProof::output_unreadable || result == BodyProof::input_unreadable)
            << "read " << nth << ": " << static_cast<int>(result);
        EXPECT_EQ(errno, FailingTransfer::error(FailingTransfer::Call::read));
    }
}

// The copy's parts and the order of its writes are seen through the POSIX calls' stand-in. The
// Windows copy, whose output always has a name, is the in-order copy of the named case here; on
// Windows the run holds its input against other writers, so it cannot be cut short.
#ifndef _WIN32
TEST_F(Format, ALongBodyIsCopiedInPartsAsTheDefinitionSaysAndAnyFaultInAnyPartShows) {
    // Long enough for several parts; the odd length leaves a short last part, and the parts'
    // starts fall at other key entries than 0.
    const auto [plain, body] = long_body(5);
    const auto crc_of = [](const std::string& bytes) {
        return keys::crc16_update_by_tables(0, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size());
    };
    const std::string header(header_size, 'h');
    const auto size = static_cast<std::int64_t>(plain.size());
    // `from` is where the body starts in the input: 0 for plain text, 20 for an encrypted file
    // whose header must not be transformed.
    const struct {
        const char* what;
        std::string input;
        std::int64_t from;
        std::string written;  // behind the header, for an encryption
        bool encrypts;
    } cases[] = {
        {"an encryption, behind its header", plain, 0, body, true},
        {"a decryption, without the input's header", header + body, header_size, plain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An unnamed output is written in parts side by side; a named one (where the file system
        // has no unnamed files) from its start to its end, in order.
        const bool namings[] = {true, false};
        for (const bool unnamed : namings) {
            SCOPED_TRACE(unnamed ? "unnamed" : "named");
            drive.write("IN.BIN", c.input);
            platform::HeldFile in;
            ASSERT_EQ(in.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
            FailingCalls calls;
            if (!unnamed) {
                // The refused openat makes create_beside fall back to a named file, which the
                // check of unnamed() confirms. The fault must be set before the output is created.
                calls.fail({"openat", "", 1}, EOPNOTSUPP);  // as where there are no unnamed files
            }
            platform::NewFile out;
            ASSERT_EQ(out.create_beside(in), 0);
            ASSERT_EQ(out.unnamed(), unnamed);
            if (c.encrypts) {
                ASSERT_EQ(out.append(header.data(), header.size()), 0);
            }
            // This is the entry for the first body byte; every later part has to work out its own.
            // A part starting 10 MiB in, for instance, begins at entry 10,485,760 % 1000 = 760.
            key_index = 0;
            std::uint16_t crc = 0;
            ASSERT_EQ(transform_body(in.file(), c.from, in.size(), out, crc), size);
            EXPECT_EQ(crc, crc_of(c.written)) << "the parts' checksums joined";
            // The index is left as if one thread had done it all: 41,943,817 bytes leave 817. The
            // - 1 and + 1 give 1000 instead of 0 for an exact multiple, because the index goes
            // back only with the next byte.
            EXPECT_EQ(key_index, static_cast<int>((plain.size() - 1) % 1000 + 1));
            const std::int64_t written = c.encrypts ? size + header_size : size;
            EXPECT_EQ(out.size(), written);
            // One byte more than expected is asked for, so an output that is too long gives a
            // larger count instead of passing unnoticed.
            std::string back(static_cast<std::size_t>(written) + 1, '\0');
            ASSERT_EQ(out.file().read_at(0, back.data(), back.size()), written);
            back.resize(static_cast<std::size_t>(written));
            // Comparing inside EXPECT_TRUE keeps some 40 MiB of bytes out of the message should
            // this fail.
            EXPECT_TRUE(back == (c.encrypts ? header + c.written : c.written));
            if (!unnamed) {
                // The recording began before the header was appended, so the first write must be
                // at offset 0 and the last must end at the full size of the output, header
                // included.
                long long reached = 0;
                for (const auto& call : calls.log) {
                    if (call.call == "pwrite") {
                        ASSERT_EQ(call.offset, reached) << "each write where the last ended";
                        reached = call.offset + static_cast<long long>(call.length);
                    }
                }
                EXPECT_EQ(reached, written);
            }
        }
        // A read or a write that fails in any part fails the copy, as what it is; an input that
        // ends early in any part is told by the count.
        drive.write("IN.BIN", c.input);
        platform::HeldFile in;
        ASSERT_EQ(in.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
        const std::int64_t last_part = c.from + (35 << 20);
        // No header is appended in these runs, so write offsets count from the first body byte.
        // For each call there is one fault near the start and one 35 MiB in.
        const struct {
            const char* call;
            long long reaching;
            std::int64_t expected;
        } faults[] = {
            {"pread", c.from, unreadable_input},
            {"pread", last_part, unreadable_input},
            {"pwrite", header_size + (1 << 20), unwritable_output},
            {"pwrite", (35 << 20), unwritable_output},
        };
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(fault.call) + " reaching " + std::to_string(fault.reaching));
            FailingCalls calls;
            // The same error number is used for reads and writes: the return value tells which
            // side failed, and errno only has to come through unchanged.
            calls.fail({fault.call, "", 1, fault.reaching}, ENOSPC);
            platform::NewFile out;
            ASSERT_EQ(out.create_beside(in), 0);
            key_index = 0;
            std::uint16_t crc = 0;
            errno = 0;
            EXPECT_EQ(transform_body(in.file(), c.from, in.size(), out, crc), fault.expected);
            EXPECT_EQ(errno, ENOSPC);
            // Nothing left unmet shows that the planned fault really struck a call.
            EXPECT_TRUE(calls.unmet().empty());
        }
        // The input cut short (by another program) just before a part reads past the cut.
        for (const std::int64_t cut : {c.from + (1 << 20) + 5, last_part + 5}) {
            SCOPED_TRACE("the input cut at " + std::to_string(cut));
            // The round before cut the file short, so the input is written whole and held again.
            drive.write("IN.BIN", c.input);
            platform::HeldFile shrinking;
            ASSERT_EQ(shrinking.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
            FailingCalls calls;
            // The cut happens just before the read that reaches it, while the copy still expects
            // the old size. For the first cut the result must be 1 MiB + 5 = 1,048,581, even if
            // later parts had already read bytes beyond it.
            calls.before({"pread", "", 1, cut}, [&] {
                std::filesystem::resize_file(drive.path() / "IN.BIN",
                                             static_cast<std::uintmax_t>(cut));
            });
            platform::NewFile out;
            ASSERT_EQ(out.create_beside(shrinking), 0);
            key_index = 0;
            std::uint16_t crc = 0;
            EXPECT_EQ(transform_body(shrinking.file(), c.from, shrinking.size(), out, crc),
                      cut - c.from)
                << "the bytes up to the cut";
            EXPECT_TRUE(calls.unmet().empty());
        }
    }
}
#endif

// Records the counts a pass showed, and whether any came from another thread than this one.
class ShownCounts {
  public:
    // The callback keeps a pointer to this object, so the object has to stay in place until the
    // pass is over. The constructing thread is taken as the one that calls the pass.
    explicit ShownCounts(std::uint64_t total) : total_(total) {
        progress.start(total, [this](std::uint64_t done, std::uint64_t whole) {
            EXPECT_EQ(whole, total_);
            elsewhere_ = elsewhere_ || std::this_thread::get_id() != caller_;
            done_.push_back(done);
        });
    }
    void expect_up_to_the_whole() const {
        EXPECT_FALSE(elsewhere_) << "shown from the calling thread alone";
        // This stops before back() could be called on an empty list. The upper limit of 101 means
        // that the number of counts shown does not grow with the number of reads.
        ASSERT_GE(done_.size(), 2u);
        EXPECT_EQ(done_.back(), total_) << "every part's bytes counted";
        EXPECT_TRUE(std::is_sorted(done_.begin(), done_.end())) << "never back";
        EXPECT_LE(done_.size(), 101u);
    }

    RunProgress progress;

  private:
    std::uint64_t total_;
    std::vector<std::uint64_t> done_;
    bool elsewhere_ = false;
    std::thread::id caller_ = std::this_thread::get_id();
};

TEST_F(Format, LongPassesInPartsCountEveryPartOnTheCallingThread) {
    // Long enough for several parts where the processor has several cores.
    const std::string plain = sample((40 << 20) + 777);
    // The encryption leaves both files on the drive and the long password made, and the proof
    // below needs all three.
    encrypt(plain, "Secret");
    platform::HeldFile encrypted;
    platform::HeldFile input;
    ASSERT_EQ(encrypted.hold("C:\\PLAIN.DO!"), platform::HeldFile::Hold::held);
    ASSERT_EQ(input.hold("C:\\PLAIN.DOC"), platform::HeldFile::Hold::held);
    const auto body = static_cast<std::uint64_t>(plain.size());

    ShownCounts checked(body);
    std::uint16_t crc = 0;
    ASSERT_TRUE(
        body_crc(encrypted.file(), header_size, encrypted.size(), crc, nullptr, &checked.progress));
    checked.expect_up_to_the_whole();

    // The output's body and the input, read side by side.
    ShownCounts proven(2 * body);
    std::uint16_t proof_crc = 0;
    ASSERT_EQ(prove_body(encrypted.file(), input.file(), input.size(), proof_crc, &proven.progress),
              BodyProof::proven);
    // Both passes take the checksum over the encrypted body, so they must agree although only the
    // second one looks at the input.
    EXPECT_EQ(proof_crc, crc);
    proven.expect_up_to_the_whole();
}

TEST_F(Format, FastTransformAgreesWithTheBytewiseDefinition) {
    std::mt19937 rng(99);
    make_long_password("Another password");
    for (std::size_t span : {64u, 1000u, 4096u, 1u << 20}) {
        // The stream is built only after the long password has been made. One stream serves all 40
        // rounds of a span, so its spans are entered at many different key entries.
        const KeyStream stream(span);
        key_index = 0;
        int reference_index = 0;
        for (int round = 0; round < 40; ++round) {
            // Lengths run from 0 to 8999 and the index is not reset between rounds, so each round
            // goes on where the last one stopped, usually in the middle of the key.
            std::vector<std::uint8_t> bytes(rng() % 9000);
            for (auto& b : bytes) {
                b = static_cast<std::uint8_t>(rng());
            }
            std::vector<std::uint8_t> expected = bytes;
            for (auto& b : expected) {
                // The reference goes back to 0 just before using a key, not after it. That matches
                // key_index, which would otherwise differ (1000 against 0) whenever a round ends
                // exactly on the last entry.
                if (reference_index == 1000) {
                    reference_index = 0;
                }
                b = static_cast<std::uint8_t>(
                    b ^ keys::long_password[static_cast<std::size_t>(reference_index++)]);
            }
            stream.apply(bytes.data(), bytes.size());
            ASSERT_EQ(bytes, expected) << "span " << span << ", round " << round;
            ASSERT_EQ(key_index, reference_index);
        }
    }
}

using FormatDeathTest = Format;

TEST_F(FormatDeathTest, ASignatureThatCannotBePlacedIsToldAndEndsTheProcess) {
    // Forked, not started again: a test started again in the child would make a drive of its own
    // that the child, ending early, never removes.
    GTEST_FLAG_SET(death_test_style, "fast");
    drive.write("PLAIN.DOC", "plain text");
    // The block runs in a child process, which must exit with code 1 and print the reason to
    // standard error. The write fault is armed only after the header is out, so the first write it
    // meets is the signature's.
    EXPECT_EXIT(
        {
            AnsweringBackend backend;
            platform::HeldFile in;
            in.hold("C:\\PLAIN.DOC");
            platform::NewFile out;
            out.create_beside(in);
            write_id_header(out, "doc");
            FailingTransfer failing(FailingTransfer::Call::write, 1);
            place_signature(out, "abcd");
        },
        testing::ExitedWithCode(1),
        testing::AllOf(HasSubstr("Unrecoverable error: the signature could not be written into "
                                 "the output (" +
                                 FailingTransfer::reason(FailingTransfer::Call::write) + ")"),
                       HasSubstr("Unrecoverable error ")));
    // The child worked in the same directory as this process, so an output it left behind when it
    // ended early would be found here.
    for (const auto& entry : std::filesystem::directory_iterator(drive.path())) {
        EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("kezmor")))
            << "no output is left behind";
    }
    // The input must survive the failed run unchanged.
    EXPECT_EQ(drive.read("PLAIN.DOC"), "plain text");
}

}  // namespace
