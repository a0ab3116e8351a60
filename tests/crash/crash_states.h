#pragma once
// Every state that a power cut after any recorded call can leave on the disk, built from one
// record of a run under a model of the file system: a conservative one of a Linux file system
// such as ext4 (written down at the top of crash_test.cpp), or of NTFS (at the top of
// windows_crash_test.cpp), each a row of the table below. The states hold the input's folder and
// the trash's files folder: a name in one of them for each file that has one there. States that
// hold the same bytes under the same names are one state.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "record.h"

// A stretch of a file's bytes in a state, from the record's bytes or from a file's bytes before
// the run, or zeros.
struct Extent {
    static constexpr int zeros = -1;
    static constexpr int recorded = -2;
    std::int64_t start = 0;
    std::int64_t end = 0;
    int source = zeros;     // zeros, recorded, or the index of a file in Before::files
    std::int64_t from = 0;  // where the stretch begins in its source
};

// A file's bytes as extents that cover it from 0 to its size, in order.
struct Content {
    std::int64_t size = 0;
    std::vector<Extent> extents;
    // Puts `length` bytes of a source at `at`, growing the file as a write does.
    void put(std::int64_t at, std::int64_t length, int source, std::int64_t from);
};

enum class Folder { input, trash };

struct Before {
    FileKey folder;  // the input's folder
    struct File {
        FileKey key;
        std::string name;  // in the input's folder
        std::string bytes;
    };
    std::vector<File> files;
};

struct CrashState {
    std::map<std::pair<Folder, std::string>, Content> files;
    std::size_t after = 0;  // how many calls had returned at the first crash that leaves it
    std::string what;       // which names and writes it kept
};

// What a file system keeps of names and sizes beyond the rules that every model shares (a write
// durable once its file is flushed after it, a name durable once its folder is; see
// crash_test.cpp).
struct CrashModel {
    // A flush of a file commits the file system's log of names up to that file's last name
    // recorded before the flush began (its creation, a link, a rename of it, its removal): that
    // name and every name before it are durable, since the log keeps them in their order. Where
    // it is false, only a flush of the folder makes a name durable.
    bool file_flush_commits_names = false;
    // A write that is lost (or the lost side of a torn one) may still leave the length it gave the
    // file, zeros where its bytes were: the size is logged apart from the data. Where it is
    // false, a file is no longer than the writes that were kept made it.
    bool lost_writes_may_keep_length = false;
};

// The models, as the tests name them.
constexpr CrashModel ext4_model{false, false};
constexpr CrashModel ntfs_model{true, true};

// The distinct states, the state before the run first. Throws std::runtime_error on a record that
// the model cannot follow (an unmodelled call, a name outside the two folders, a write to a file
// it does not know).
std::vector<CrashState> crash_states(const Record& record, const Before& before,
                                     const CrashModel& model = ext4_model);
