#pragma once
// Checked file operations on Windows paths, for writing an output that is proven before the input
// is touched. Each returns -1 (or null) with errno set when it fails, so the caller can say why.

#include <cstdio>

namespace platform {

// True when nothing answers to the path: no file, folder or link of that name in any letter case,
// the folders on the way exist and the path can be mapped.
bool name_is_free(const char* path);

// Creates a new file, never through an existing name or link, readable and writable by its owner
// alone, and opens it for binary writing.
std::FILE* create_new_file(const char* path);

// Gives a file the read and write bits that the file `like` has.
int copy_permissions(const char* path, const char* like);

// Flushes the stream and the file's data to the disk.
int commit_file(std::FILE* stream);

// Flushes the folder that holds the named entry to the disk, so that a new name survives.
int commit_folder(const char* path);

// Gives a file a new name without replacing anything that holds that name.
int rename_new(const char* from, const char* to);

// True when both paths name one existing file (the same inode).
bool names_same_file(const char* a, const char* b);

// Flushes a closed file's data to the disk.
int commit_path(const char* path);

// Flushes the stream and starts writing its file's dirty pages to the disk without waiting, so
// that a later commit has less left to wait for. A hint: nothing fails if it does not happen.
void start_writeback(std::FILE* stream);

// True when both paths can be mapped and name entries of one folder.
bool in_same_folder(const char* a, const char* b);

// True when the path's last component is a symbolic link.
bool is_link(const char* path);

}  // namespace platform
