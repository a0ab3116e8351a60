#pragma once
// Every state that a power cut after any recorded call can leave on the disk, built from one
// record of a run under the model written at the top of crash_test.cpp (a conservative one of a
// Linux file system such as ext4). The states hold the input's folder and the trash's files
// folder: a name in one of them for each file that has one there. States that hold the same bytes
// under the same names are one state.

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

// The distinct states, the state before the run first. Throws std::runtime_error on a record that
// the model cannot follow (an unmodelled call, a name outside the two folders, a write to a file
// it does not know).
std::vector<CrashState> crash_states(const Record& record, const Before& before);
