#pragma once
// The user's trash, as the desktop's file managers keep it, through GLib's GIO: the home trash
// ($XDG_DATA_HOME/Trash) for a file on the same file system as $HOME, otherwise a .Trash-UID
// folder (or the shared .Trash/UID) at the top of the file's own file system. GIO refuses files
// on system-internal mounts (tmpfs and the like) that are not the home's, and trashes that are
// links or belong to another user. GIO is opened when the trash is first used (a run that only
// encrypts never loads it), or ahead, by prepare_trash(); where it cannot be, every move fails
// with ELIBACC (or ELIBBAD for a library that lacks one of its calls).

#include <string>

namespace platform {

// Starts readying the trash on a thread of its own and returns at once, so that a move at the
// end of a decryption does not wait for it; the move waits for what is not done yet. Where
// nothing needs readying, it does nothing.
void prepare_trash();

// Moves the file that a Windows path names into the trash, with its info entry. Returns 0, or -1
// with errno set and the file left where it was.
int move_to_trash(const char* path);

// The same for a host path, taken as it is (a file the caller has already found and checked).
int move_host_file_to_trash(const std::string& host_path);

}  // namespace platform
