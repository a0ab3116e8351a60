// An output's proof reads its body back either beside the copy (an output with no name yet) or
// after it (one with a temporary name): a byte that changes between the copy and the read back is
// caught either way, in any part.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <functional>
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

    // Copies IN.BIN (the plain bytes, or their encrypted copy for a decryption) to an output made
    // unnamed or with a temporary name, and proves it: `meanwhile` chooses what happens at the
    // run's calls, `after_copy` what happens between the copy and the proof. `error` is empty when
    // the output was proven.
    void copy_and_prove(const std::string& plain, bool encrypts, bool unnamed,
                        const std::function<void(FailingCalls&, ProvenOutput&)>& meanwhile,
                        const std::function<void(ProvenOutput&)>& after_copy, std::string& error) {
        drive.write("IN.BIN", encrypts ? plain : encrypted_copy(plain));
        FailingCalls calls;
        platform::HeldFile in;
        ASSERT_EQ(in.hold("C:\\IN.BIN"), platform::HeldFile::Hold::held);
        if (!unnamed) {
            calls.fail({"openat", "output", 1}, EOPNOTSUPP);  // no unnamed files here
        }
        ProvenOutput output;
        ASSERT_TRUE(output.create(in));
        ASSERT_EQ(output.file().unnamed(), unnamed);
        meanwhile(calls, output);
        const platform::File reading = in.reopen(false);
        ASSERT_TRUE(reading);
        if (encrypts) {
            ASSERT_EQ(write_id_header(output.file(), "doc"), 1);
        }
        key_index = 0;
        std::uint16_t written_crc = 0;
        const auto size = static_cast<std::int64_t>(plain.size());
        ASSERT_EQ(output.write_body(reading, in, encrypts ? 0 : header_size, encrypts, written_crc,
                                    nullptr, nullptr),
                  size);
        if (after_copy) {
            after_copy(output);
        }
        bool proven = false;
        if (encrypts) {
            char signature[5];
            signature_text(written_crc, password, signature);
            place_signature(output.file(), signature);
            proven = output.prove_encryption(in, "doc", password, nullptr);
        } else {
            proven = output.prove_decryption(in, size, written_crc, nullptr);
        }
        error = proven ? std::string() : output.error();
        EXPECT_FALSE(proven && output.error().size() > 0);
        EXPECT_TRUE(calls.unmet().empty());
    }

    // An open of the output for writing beside the run's own: by its temporary name, or (with
    // none) a duplicate of the writer's.
    int output_for_writing(ProvenOutput& output) const {
        const std::string& name = output.leftover();
        return name.empty() ? ::dup(output.file().file().fd()) : ::open(host(name).c_str(), O_RDWR);
    }

    static constexpr const char* password = "Secret";
};

TEST_F(ProvenOutputTest, AByteChangedBetweenTheCopyAndItsReadBackIsCaughtBesideTheCopyOrAfter) {
    // Long enough for several parts; the odd length leaves a short last part.
    const std::string plain = sample((40 << 20) + 777);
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
            const auto meanwhile = [&](FailingCalls& calls, ProvenOutput& output) {
                if (c.changed_at < 0) {
                    return;
                }
                // The first read of that byte is the copy's; the next one reads it back.
                if (c.encrypts) {
                    calls.before({"pread", "input", 2, c.changed_at}, [&] {
                        const int fd = ::open(host("IN.BIN").c_str(), O_RDWR);
                        change_byte(fd, c.changed_at);
                        ::close(fd);
                    });
                } else {
                    calls.before({"pread", "output", 1, c.changed_at - header_size}, [&] {
                        const int fd = output_for_writing(output);
                        change_byte(fd, c.changed_at - header_size);
                        ::close(fd);
                    });
                }
            };
            std::string error;
            copy_and_prove(plain, c.encrypts, unnamed, meanwhile, {}, error);
            EXPECT_EQ(error, c.changed_at < 0 ? ""
                             : c.encrypts     ? "its bytes do not give back the input's: "
                                                "Input/output error"
                                              : "its bytes are not the ones written: "
                                                "Input/output error");
        }
    }
}

// The disk is started on the output's pages as the copy goes, so that the flush at its end has
// little left to wait for. It is asked every 8 MiB, by a thread of its own that takes several such
// steps at once when it comes late (on a busy machine): at least once in five.
TEST_F(ProvenOutputTest, ALongCopyStartsTheDiskOnItsOutputAsItGoes) {
    const std::string plain = sample((40 << 20) + 777);
    for (const bool encrypts : {true, false}) {
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(encrypts ? "an encryption" : "a decryption") +
                         (unnamed ? ", unnamed" : ", named"));
            FailingCalls* watched = nullptr;
            int requests = -1;
            std::string error;
            copy_and_prove(
                plain, encrypts, unnamed,
                [&](FailingCalls& calls, ProvenOutput&) { watched = &calls; },
                [&](ProvenOutput&) {
                    requests = static_cast<int>(std::count_if(
                        watched->log.begin(), watched->log.end(), [](const auto& call) {
                            return call.call == "start_writeback" && call.file == "output";
                        }));
                },
                error);
            EXPECT_EQ(error, "");
            EXPECT_GE(requests, 1) << "five times 8 MiB were written";
        }
    }
}

TEST_F(ProvenOutputTest, MoreBytesBeyondTheBodyOrAFailedReadBackAreNoProof) {
    // Two parts: the end checks come after the last.
    const std::string plain = sample((9 << 20) + 777);
    const auto size = static_cast<long long>(plain.size());
    const auto grow_input = [&](ProvenOutput&) {
        const int fd = ::open(host("IN.BIN").c_str(), O_WRONLY | O_APPEND);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    };
    const auto grow_output = [&](bool encrypts) {
        return [&, encrypts](ProvenOutput& output) {
            const int fd = output_for_writing(output);
            ASSERT_EQ(::pwrite(fd, "x", 1, encrypts ? size + header_size : size), 1);
            ::close(fd);
        };
    };
    const auto nothing = [](FailingCalls&, ProvenOutput&) {};
    const auto unreadable_at = [](long long byte) {
        return [byte](FailingCalls& calls, ProvenOutput&) {
            calls.fail({"pread", "output", 1, byte}, EIO);
        };
    };
    const std::string differs = "its bytes do not give back the input's: Input/output error";
    const std::string not_written = "its bytes are not the ones written: Input/output error";
    const std::string unreadable = "it could not be read back: Input/output error";
    struct Case {
        const char* what;
        bool encrypts;
        std::function<void(FailingCalls&, ProvenOutput&)> meanwhile;
        std::function<void(ProvenOutput&)> after_copy;
        std::string error;
    };
    const Case cases[] = {
        {"an encryption whose input grew", true, nothing, grow_input, differs},
        {"an encryption whose output holds more", true, nothing, grow_output(true), differs},
        {"a decryption whose output holds more", false, nothing, grow_output(false), not_written},
        {"an encryption's output unreadable in its last part",
         true,
         unreadable_at(header_size + (8 << 20)),
         {},
         unreadable},
        {"a decryption's output unreadable in its first part",
         false,
         unreadable_at(5),
         {},
         unreadable},
    };
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed, read back beside the copy" : "named, read back after");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::string error;
            copy_and_prove(plain, c.encrypts, unnamed, c.meanwhile, c.after_copy, error);
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
