// A Windows file call that fails during a run is told (the step that made it fails, with the
// errno and the Windows error of the failure) and costs nothing: the input keeps its bytes, and no
// output, temporary or named, is left that the run did not finish.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "failing_windows_calls.h"
#include "files/errno_windows.h"
#include "files/held_file.h"
#include "files/new_file.h"
#include "files/regular_file.h"
#include "windows_files.h"

namespace {

using platform::HeldFile;
using platform::NewFile;

struct Row {
    const char* call;
    const char* file;
    int nth;
    DWORD error;
    const char* step;  // the step of the run that fails
    int errno_value;
    // What the folder holds afterwards, by name: its content.
    std::string input_left;
    const char* output_left;  // null: no output under its name
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.call << ":" << row.file << ":" << row.nth << " fails with " << row.error;
}

class FileCallFailures : public WindowsFiles, public testing::WithParamInterface<Row> {
  protected:
    // The file steps of an encryption, in the run's order: the step that failed, or "" when none.
    std::string run() {
        HeldFile input;
        if (input.hold(path("report.doc")) != HeldFile::Hold::held) {
            return "hold";
        }
        NewFile output;
        if (output.create_beside(input) != 0) {
            return "create";
        }
        char plain[16];
        if (input.file().read_at(0, plain, sizeof plain) != 5) {
            return "read";
        }
        if (output.append("encrypted", 9) != 0) {
            return "write";
        }
        if (output.take_access_of(input) != 0) {
            return "access";
        }
        if (output.give_name(input, "report.do!") != 0) {
            return "name";
        }
        if (output.sync_folder() != 0) {
            return "sync";
        }
        output.discard();
        platform::File wipe = input.reopen(true);
        if (!wipe) {
            return "wipe";
        }
        if (wipe.write_at(0, "\0\0\0\0\0", 5) != 0 || wipe.sync() != 0 || wipe.close() != 0) {
            return "wipe";
        }
        if (input.remove_name() != HeldFile::Removal::removed) {
            return "removal";
        }
        return "";
    }

    // The folder's names and contents, but for the ones given.
    std::string others_than(const std::string& a, const std::string& b) const {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(path("*").c_str(), &found);
        std::string names;
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != ".." && name != a && name != b) {
                names += name + " ";
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

TEST_F(FileCallFailures, ARunWithoutFailuresRemovesTheInputAndLeavesTheOutput) {
    write("report.doc", "input");
    EXPECT_EQ(run(), "");
    EXPECT_FALSE(exists("report.doc"));
    EXPECT_EQ(read("report.do!"), "encrypted");
    EXPECT_EQ(others_than("report.do!", ""), "");
}

TEST_P(FileCallFailures, IsToldAndCostsNothing) {
    const Row& row = GetParam();
    write("report.doc", "input");
    FailingWindowsCalls calls;
    calls.fail({row.call, row.file, row.nth}, row.error);
    errno = 0;
    EXPECT_EQ(run(), row.step);
    ASSERT_TRUE(calls.failed()) << "the chosen call was not made";
    EXPECT_EQ(errno, row.errno_value);
    EXPECT_EQ(platform::recorded_error().code, row.error);
    EXPECT_EQ(read("report.doc"), row.input_left);
    if (row.output_left) {
        EXPECT_EQ(read("report.do!"), row.output_left);
    } else {
        EXPECT_FALSE(exists("report.do!"));
    }
    EXPECT_EQ(others_than("report.doc", "report.do!"), "") << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    EachCall, FileCallFailures,
    testing::Values(
        // Another program has the input open for writing: it is not held, and nothing is made.
        Row{"create_file", "input", 1, ERROR_SHARING_VIOLATION, "hold", EACCES, "input", nullptr},
        // The input's deletion is pending: it is going, and the run leaves it to go.
        Row{"create_file", "input", 1, ERROR_DELETE_PENDING, "hold", EIO, "input", nullptr},
        Row{"get_attributes", "input", 1, ERROR_ACCESS_DENIED, "hold", EACCES, "input", nullptr},
        Row{"create_file", "output", 1, ERROR_DISK_FULL, "create", ENOSPC, "input", nullptr},
        Row{"create_file", "output", 1, ERROR_ACCESS_DENIED, "create", EACCES, "input", nullptr},
        // Another program locked a part of the input.
        Row{"read_at", "input", 1, ERROR_LOCK_VIOLATION, "read", EACCES, "input", nullptr},
        Row{"write_at", "output", 1, ERROR_DISK_FULL, "write", ENOSPC, "input", nullptr},
        Row{"get_security", "input", 1, ERROR_ACCESS_DENIED, "access", EACCES, "input", nullptr},
        Row{"set_security", "output", 1, ERROR_ACCESS_DENIED, "access", EACCES, "input", nullptr},
        // The rename through the output's handle.
        Row{"set_information", "output", 1, ERROR_ACCESS_DENIED, "name", EACCES, "input", nullptr},
        Row{"flush", "output", 1, ERROR_DISK_FULL, "sync", ENOSPC, "input", "encrypted"},
        Row{"reopen", "input", 1, ERROR_ACCESS_DENIED, "wipe", EACCES, "input", "encrypted"},
        // The input's delete disposition, after its wipe.
        Row{"set_information", "input", 1, ERROR_DELETE_PENDING, "removal", EIO,
            std::string(5, '\0'), "encrypted"}));

// The Recycle Bin's operation failing leaves the file where it was, and says why.
struct RecycleRow {
    DWORD error;
    int errno_value;
};

class RecycleFailures : public WindowsFiles, public testing::WithParamInterface<RecycleRow> {};

TEST_P(RecycleFailures, LeaveTheFileInPlaceAndAreTold) {
    write("secret.do!", "encrypted");
    HeldFile held;
    ASSERT_EQ(held.hold(path("secret.do!")), HeldFile::Hold::held);
    FailingWindowsCalls calls;
    calls.fail({"recycle", "input", 1}, GetParam().error);
    errno = 0;
    EXPECT_EQ(held.move_to_trash(), -1);
    ASSERT_TRUE(calls.failed()) << "the shell's operation was not asked";
    EXPECT_EQ(errno, GetParam().errno_value);
    EXPECT_EQ(platform::recorded_error().code,
              static_cast<unsigned long>(HRESULT_FROM_WIN32(GetParam().error)));
    EXPECT_EQ(read("secret.do!"), "encrypted");
}

INSTANTIATE_TEST_SUITE_P(EachError, RecycleFailures,
                         testing::Values(RecycleRow{ERROR_ACCESS_DENIED, EACCES},
                                         RecycleRow{ERROR_FILE_NOT_FOUND, ENOENT},
                                         RecycleRow{ERROR_DISK_FULL, EIO}));

// The key file's look and open failing: it is not read, and the error is the open's.
struct KeyRow {
    const char* call;
    DWORD error;
    platform::FileState state;
    int errno_value;
};

class KeyFileFailures : public WindowsFiles, public testing::WithParamInterface<KeyRow> {};

TEST_P(KeyFileFailures, AreToldAsTheFilesState) {
    write("kezmor.key", "key bytes");
    FailingWindowsCalls calls;
    calls.fail({GetParam().call, "input", 1}, GetParam().error);
    platform::RegularFile key(path("kezmor.key").c_str());
    ASSERT_TRUE(calls.failed()) << "the chosen call was not made";
    EXPECT_EQ(key.state(), GetParam().state);
    EXPECT_EQ(key.error(), GetParam().errno_value);
}

INSTANTIATE_TEST_SUITE_P(EachCall, KeyFileFailures,
                         testing::Values(KeyRow{"get_attributes", ERROR_ACCESS_DENIED,
                                                platform::FileState::cannot_open, EACCES},
                                         KeyRow{"get_attributes", ERROR_FILE_NOT_FOUND,
                                                platform::FileState::missing, ENOENT},
                                         KeyRow{"create_file", ERROR_SHARING_VIOLATION,
                                                platform::FileState::cannot_open, EACCES}));

}  // namespace
