#pragma once
// The Recycle Bin's step for a held file: the shell is given the file's name, and the deletion it
// announces goes ahead only when that name still leads to the held file.

#include <windows.h>

#include <string>

namespace platform {

// Moves the file at the host path to the Recycle Bin: 0, or -1 with errno set and the file where
// it was. With `held` (a handle on the file that shares deletion, or INVALID_HANDLE_VALUE for
// none), another file under the name is refused; -2 when the shell says that the item it put in
// the bin is another file than the held one all the same (given the name after the look).
int recycle_file(const std::string& host_path, HANDLE held);

}  // namespace platform
