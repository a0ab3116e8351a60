#pragma once
// The user's trash, as the freedesktop.org trash specification lays it out: the home trash
// ($XDG_DATA_HOME/Trash) for files on the home's file system, $topdir/.Trash/$uid or
// $topdir/.Trash-$uid for files on another one.

#include <string>

namespace platform {

// Moves the file that a Windows path names into the trash, with its info entry. Returns 0, or -1
// with errno set and the file left where it was.
int move_to_trash(const char* path);

// The same for a host path that the caller has already found.
int move_host_file_to_trash(const std::string& host_path);

}  // namespace platform
