#pragma once
// The system calls through which a run on Linux touches its files: the handed file, the open
// input, its folder, the output, the wipe and the trash. Every one goes through the installed
// FileCalls, so that a test can put a double in its place that fails a chosen call with a chosen
// error. The program itself installs nothing: it runs on the system's own calls. The Windows
// program's calls are Windows' own (WindowsFileCalls).

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class FileCalls {
  public:
    virtual ~FileCalls() = default;

    virtual int openat(int folder, const char* name, int flags, mode_t mode);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat* info);
    virtual int fstatat(int folder, const char* name, struct stat* info, int flags);
    virtual int fcntl_setfl(int fd, int flags);
    virtual ssize_t pread(int fd, void* data, std::size_t length, off_t offset);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset);
    virtual int fsync(int fd);
    // Where the file's next data, and its next hole, begin at or after offset (lseek's SEEK_DATA
    // and SEEK_HOLE): -1 with errno set (ENXIO: no data from there on).
    virtual off_t seek_data(int fd, off_t offset);
    virtual off_t seek_hole(int fd, off_t offset);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size);
    virtual int fsetxattr(int fd, const char* name, const void* value, std::size_t size);
    virtual int fremovexattr(int fd, const char* name);
    virtual int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags);
    virtual int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                          unsigned flags);
    virtual int unlinkat(int folder, const char* name, int flags);
    // Calls visit with each entry of the open folder but "." and "..", until visit returns false:
    // 0 when the folder was read to the end (or visit stopped), -1 with errno set when it could
    // not be read. The folder is read through a descriptor of its own, never through a path.
    virtual int scan_folder(int folder, const std::function<bool(std::string_view)>& visit);
    // The same for the folder that a host path names, opened by that path: how a Windows name is
    // looked up on the drive folders, letter case aside. -1 with errno set also where the path
    // names no folder (ENOTDIR, ENOENT).
    virtual int scan_named_folder(const char* host_path,
                                  const std::function<bool(std::string_view)>& visit);
    // The next entry of a listing that both scans read, as readdir gives it: null at the end
    // (errno 0) or when the listing cannot be read further (errno set), which fails the scan
    // however far it has come.
    virtual const dirent* next_entry(DIR* listing);
    // Moves a file to the user's trash: 0, or -1 with errno set and the file where it was.
    virtual int trash(const std::string& host_path);
    // Starts writing a file's dirty pages to the disk without waiting for them; a hint.
    virtual void start_writeback(int fd);
};

// The calls in force: the system's own unless a test installed others.
FileCalls& file_calls();

// For tests: installs calls (null puts the system's own back).
void set_file_calls(FileCalls* calls);

}  // namespace platform
