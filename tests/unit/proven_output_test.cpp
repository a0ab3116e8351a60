// An output's proof reads its body back either beside the copy (an output with no name yet) or
// after it (one with a temporary name): a byte that changes between the copy and the read back is
// caught either way, in any part.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "drive_c.h"
#include "failing_calls.h"
#include "files/held_file.h"
#include "format.h"
#include "key_file.h"
#include "long_password.h"
#include "proven_output.h"
#include "transform.h"

namespace {

class ProvenOutputTest : public DriveCTest {
  protected:
    void SetUp() override {
        DriveCTest::SetUp();
        for (std::size_t n = 0; n < 1000; ++n) {
            keys::hugekey[n] = static_cast<std::int32_t>((n * 131 + 17) & 0xFF);
        }
        set_magic();
        make_long_password(password);
    }

    static std::string sample(std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
        }
        return bytes;
    }

    // The plain bytes behind a header, transformed with the long password as the format says.
    static std::string encrypted_copy(const std::string& plain) {
        std::string bytes(header_size, '\0');
        make_id_header("doc", reinterpret_cast<std::uint8_t*>(bytes.data()));
        for (std::size_t k = 0; k < plain.size(); ++k) {
            bytes += static_cast<char>(plain[k] ^ keys::long_password[k % 1000]);
        }
        return bytes;
    }

    // The file's byte at `offset` given another value, through the system's own calls.
    static void change_byte(int fd, long long offset) {
        unsigned char byte = 0;
        ASSERT_EQ(::pread(fd, &byte, 1, offset), 1);
        byte ^= 0x5A;
        ASSERT_EQ(::pwrite(fd, &byte, 1, offset), 1);
    }

    static constexpr const char* password = "Secret";
};

TEST_F(ProvenOutputTest, AByteChangedBetweenTheCopyAndItsReadBackIsCaughtBesideTheCopyOrAfter) {
    // Long enough for several parts; the odd length leaves a short last part.
    const std::size_t size = (40 << 20) + 777;
    const std::string plain = sample(size);
    // An encryption compares the body read back with the input read again: the input changes
    // after the copy read it. A decryption compares the checksum of what it reads back with that
    // of what it wrote: the output changes after the copy wrote it.
    struct Case {
        const char* what;
        bool encrypts;
        long long changed_at;  // in the input, or -1 for none
    };
    const Case cases[] = {
        {"an encryption", true, -1},
        {"an encryption, the input changed in the first part", true, 5},
        {"an encryption, the input changed in the last part", true, (35 << 20) + 5},
        {"a decryption", false, -1},
        {"a decryption, the output changed in the first part", false, header_size + 5},
        {"a decryption, the output changed in the last part", false, (35 << 20) + 5},
    };
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed, read back beside the copy" : "named, read back after");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::string input = plain;
            if (!c.encrypts) {
                input = encrypted_copy(plain);
            }
            drive.write("IN.BIN", input);
            FailingCalls calls;
            platform::HeldFile in;
            ASSERT_EQ(in.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
            if (!unnamed) {
                calls.fail({"openat", "output", 1}, EOPNOTSUPP);  // no unnamed files here
            }
            ProvenOutput output;
            ASSERT_TRUE(output.create(in));
            ASSERT_EQ(output.file().unnamed(), unnamed);
            if (c.changed_at >= 0) {
                // The first read of that byte is the copy's; the next one reads it back.
                if (c.encrypts) {
                    calls.before({"pread", "input", 2, c.changed_at}, [&] {
                        const int fd = ::open(host("IN.BIN").c_str(), O_RDWR);
                        change_byte(fd, c.changed_at);
                        ::close(fd);
                    });
                } else {
                    // By then the output is open for reading alone: the change goes through an
                    // open of its own, by its temporary name or (with none) through the writer's.
                    calls.before({"pread", "output", 1, c.changed_at - header_size}, [&] {
                        const std::string& name = output.leftover();
                        const int fd = name.empty() ? ::dup(output.file().file().fd())
                                                    : ::open(host(name).c_str(), O_RDWR);
                        change_byte(fd, c.changed_at - header_size);
                        ::close(fd);
                    });
                }
            }
            const platform::File reading = in.reopen(false);
            ASSERT_TRUE(reading);
            if (c.encrypts) {
                ASSERT_EQ(write_id_header(output.file(), "doc"), 1);
            }
            key_index = 0;
            std::uint16_t written_crc = 0;
            const std::int64_t from = c.encrypts ? 0 : header_size;
            ASSERT_EQ(
                output.write_body(reading, in, from, c.encrypts, written_crc, nullptr, nullptr),
                static_cast<std::int64_t>(size));
            bool proven = false;
            if (c.encrypts) {
                char signature[5];
                signature_text(written_crc, password, signature);
                place_signature(output.file(), signature);
                proven = output.prove_encryption(in, "doc", password, nullptr);
            } else {
                proven = output.prove_decryption(in, static_cast<std::int64_t>(size), written_crc,
                                                 nullptr);
            }
            EXPECT_EQ(proven, c.changed_at < 0) << output.error();
            if (c.changed_at >= 0) {
                EXPECT_EQ(output.error(), c.encrypts ? "its bytes do not give back the input's: "
                                                       "Input/output error"
                                                     : "its bytes are not the ones written: "
                                                       "Input/output error");
            }
            EXPECT_TRUE(calls.unmet().empty());
        }
    }
}

}  // namespace
