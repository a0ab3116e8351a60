#pragma once
// The calls that a run makes on a file it holds open, by its descriptor: the same on both
// platforms, so that the checked reads and writes are written once. Each answers as its POSIX
// namesake (a failure is -1 with errno set). On Linux they are the FileCalls in force; on Windows
// the WindowsFileCalls in force, on the handle behind the descriptor. A test's double of either is
// seen through them.

#include <sys/types.h>

#include <cstddef>

namespace platform::open_file {

ssize_t pread(int fd, void* data, std::size_t length, off_t offset);
ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset);
int fsync(int fd);
int close(int fd);
// Where the file's next data, and its next hole, begin at or after offset: -1 with errno set
// (ENXIO: no data from there on; any other error: holes cannot be asked for).
off_t seek_data(int fd, off_t offset);
off_t seek_hole(int fd, off_t offset);
// Starts writing the file's dirty pages to the disk without waiting for them; a hint.
void start_writeback(int fd);
// Makes the open's writes go straight to the disk, past the page cache (on), or through it again
// (off): 0, or -1 with errno set where writes cannot go past it (EINVAL on Linux, EOPNOTSUPP on
// Windows).
int write_past_cache(int fd, bool on);

}  // namespace platform::open_file
