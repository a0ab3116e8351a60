#pragma once
// The system's own file calls, with each call that changes what a power cut can leave written
// down in order as it returns (record.h): the files created (named or unnamed), the writes, the
// flushes of files and folders, the links, renames and removals, and the move to the trash.
//
// GIO moves a file to the trash with calls of its own, past this seam. The move is recorded as
// the one rename that it is, from the input's folder into the trash's files folder, found there
// by its inode afterwards; the .trashinfo file that GIO writes beside it is left out (the rename
// alone: what a crash does to that file decides only whether a file manager lists the trashed
// file, not whether its bytes are there).
//
// For the media whose drivers lack them, it can refuse unnamed files (O_TMPFILE, with EOPNOTSUPP)
// and the no-replace rename (with EINVAL), as such drivers do.

#include <cstdio>
#include <mutex>
#include <string>

#include "files/file_calls.h"
#include "record.h"

class RecordingCalls final : public platform::FileCalls {
  public:
    struct Refusals {
        bool unnamed_files = false;
        bool no_replace_rename = false;
    };
    // Writes the record to path (and path + ".bytes"); trash_files is the trash's files folder.
    RecordingCalls(const std::string& path, const std::string& trash_files, Refusals refusals);
    ~RecordingCalls() override;
    RecordingCalls(const RecordingCalls&) = delete;
    RecordingCalls& operator=(const RecordingCalls&) = delete;

    int openat(int folder, const char* name, int flags, mode_t mode) override;
    ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) override;
    int fsync(int fd) override;
    int linkat(int from_folder, const char* from, int to_folder, const char* to,
               int flags) override;
    int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                  unsigned flags) override;
    int unlinkat(int folder, const char* name, int flags) override;
    int trash(const std::string& host_path) override;

  private:
    void add(const RecordedCall& call);  // takes the lock
    std::size_t count();                 // the calls recorded so far (takes the lock)

    const std::string trash_files_;
    const Refusals refusals_;
    std::mutex lock_;  // the copy writes from several threads, the flush from one of its own
    std::FILE* calls_ = nullptr;
    std::FILE* bytes_ = nullptr;
    std::int64_t bytes_written_ = 0;
    std::size_t recorded_ = 0;
};
