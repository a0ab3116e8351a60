#pragma once
// A file that a Windows path names, opened for reading only when it is a regular file. Anything
// else (a folder, a pipe, a device, a socket) is refused before it is opened: a pipe would hold the
// program waiting for a writer, and a device could feed it without end.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

enum class FileState {
    regular,      // a regular file, open for reading
    missing,      // nothing answers to the name, or a link there leads nowhere
    cannot_open,  // it is there but cannot be opened (error() says why)
    not_regular,  // a folder, pipe, device or other special file, or no longer the file looked at
};

// What the path names, found without opening anything.
FileState look_at(const char* windows_path);

class RegularFile {
  public:
    // Looks at the path, and opens it (without blocking, never as a terminal) when it is a regular
    // file or a link to one. The open file must be the one that was looked at.
    explicit RegularFile(const char* windows_path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    FileState state() const { return state_; }
    // The errno of a failed look-up or open; 0 when there was none.
    int error() const { return error_; }

    // Reads from the start until the end, or until `limit` bytes have been handed to `consume`,
    // asking for no byte beyond the limit: 0, or the errno of the read that failed. The reads go
    // through the calls on an open file (open_file_calls.h).
    int read_blocks(std::size_t limit,
                    const std::function<void(const std::uint8_t*, std::size_t)>& consume);

  private:
    FileState state_ = FileState::missing;
    int error_ = 0;
    int fd_ = -1;
};

}  // namespace platform
