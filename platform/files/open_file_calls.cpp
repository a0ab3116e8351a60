// On Linux the calls on an open file are the FileCalls in force.

#include "open_file_calls.h"

#include <fcntl.h>

#include "file_calls.h"

namespace platform::open_file {

ssize_t pread(int fd, void* data, std::size_t length, off_t offset) {
    return file_calls().pread(fd, data, length, offset);
}
ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) {
    return file_calls().pwrite(fd, data, length, offset);
}
int fsync(int fd) {
    return file_calls().fsync(fd);
}
int close(int fd) {
    return file_calls().close(fd);
}
off_t seek_data(int fd, off_t offset) {
    return file_calls().seek_data(fd, offset);
}
off_t seek_hole(int fd, off_t offset) {
    return file_calls().seek_hole(fd, offset);
}
void start_writeback(int fd) {
    file_calls().start_writeback(fd);
}
int write_past_cache(int fd, bool on) {
    // The status flags are set whole: of the others, the run's opens carry at most O_NONBLOCK,
    // which means nothing to a regular file.
    return file_calls().fcntl_setfl(fd, on ? O_DIRECT : 0);
}

}  // namespace platform::open_file
