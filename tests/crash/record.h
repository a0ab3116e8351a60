#pragma once
// What a run did that a power cut can keep or lose, in the order it was done: the record that the
// recorder writes and the crash states are built from. Files and folders are known by their
// identity (on Linux device and inode, on Windows volume serial and file index), not by a name,
// since names are what a crash may lose.
//
// A record is two files: the calls, one a line, and beside them (path + ".bytes") the bytes that
// the writes wrote, each write's bytes one after the other; a write of zeros alone keeps none.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileKey&) const = default;
};

// A rename's flag that it replaces nothing: the value of Linux's RENAME_NOREPLACE, which the
// Windows recorder writes for a rename through a handle without ReplaceIfExists.
constexpr unsigned no_replace = 1;

struct RecordedCall {
    enum class Kind {
        create,          // a new file under a name: file, folder, name
        create_unnamed,  // a new file without a name (O_TMPFILE): file
        write,           // file, offset, length, payload
        flush,           // fsync of a file or a folder: file, covers
        link,            // another name for a file: file, folder, name
        rename,          // folder, name to to_folder, to_name, with flags (RENAME_NOREPLACE)
        remove,          // folder, name
        trash,           // folder, name moved to the trash's files folder as to_name
        unmodelled,      // a call that changes the disk in a way the crash states do not model
    };
    Kind kind = Kind::unmodelled;
    FileKey file;
    FileKey folder;
    std::string name;
    FileKey to_folder;
    std::string to_name;
    unsigned flags = 0;  // a rename: no_replace or none
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::int64_t payload = -1;  // where the write's bytes begin in the record's bytes; -1: zeros
    std::size_t covers = 0;     // a flush: how many calls had been recorded when it began
    std::string text;           // an unmodelled call: what it was
};

// One line, without its end, and back: false when the line is no recorded call.
std::string to_line(const RecordedCall& call);
bool from_line(const std::string& line, RecordedCall& call);

struct Record {
    std::vector<RecordedCall> calls;
    std::string bytes;
};

// Reads the record at path (and path + ".bytes"); empty when there is none.
Record read_record(const std::string& path);
