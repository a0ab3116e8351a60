#pragma once
// An open file descriptor that closes itself, with the checked reads and writes of a run. Every
// call goes through the calls on an open file (open_file_calls.h), and so through the seam.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The path through which an open file can be opened again, or named, whatever its name is now.
std::string fd_path(int fd);

// "~kezmor-XXXXXXXX" and the suffix, XXXXXXXX random: a name of the program's own in a folder,
// easy to recognise as a leftover.
std::string private_name(const char* suffix);

class File {
  public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(other.release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

    // Reads up to length bytes at offset, fewer only at the end of the file: the count, or -1
    // with errno set.
    std::int64_t read_at(std::int64_t offset, void* data, std::size_t length) const;
    // Writes all length bytes at offset: 0, or -1 with errno set; `written` (where given) gets
    // how many bytes did reach the file.
    int write_at(std::int64_t offset, const void* data, std::size_t length,
                 std::size_t* written = nullptr) const;
    // The stretch of data that begins at or after `from`, up to the next hole: false when the
    // file holds no data there. A file system that cannot tell its holes gives all from `from` to
    // `end` as data; so does an error (errno then set), the caller meeting it again at a write.
    bool next_data(std::int64_t from, std::int64_t end, std::int64_t& start,
                   std::int64_t& stop) const;
    // Starts the disk on what was written now and then (every 8 MiB from `before` to `after`), so
    // that the final flush has less left to wait for.
    void pace_writeback(std::int64_t before, std::int64_t after) const;
    // Makes writes through this open go straight to the disk, past the page cache, or through it
    // again: 0, or -1 with errno set where the file system does not allow it. While they go past
    // it, each write's offset, length and memory are whole multiples of direct_block.
    static constexpr std::size_t direct_block = 4096;
    int write_past_cache(bool on) const;
    // Flushes the file's data to the disk: 0, or -1 with errno set.
    int sync() const;
    // Closes now: 0, or -1 with errno set.
    int close();

  private:
    int fd_ = -1;
};

}  // namespace platform
