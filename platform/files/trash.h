#pragma once
// The user's trash, as the desktop's file managers keep it, through GLib's GIO: the home trash
// ($XDG_DATA_HOME/Trash) for a file on the same file system as $HOME, otherwise a .Trash-UID
// folder (or the shared .Trash/UID) at the top of the file's own file system. GIO refuses files
// on system-internal mounts (tmpfs and the like) that are not the home's, and trashes that are
// links or belong to another user.

#include <string>

namespace platform {

// Moves the file that a Windows path names into the trash, with its info entry. Returns 0, or -1
// with errno set and the file left where it was.
int move_to_trash(const char* path);

// The same for a host path, taken as it is (a file the caller has already found and checked).
int move_host_file_to_trash(const std::string& host_path);

}  // namespace platform
