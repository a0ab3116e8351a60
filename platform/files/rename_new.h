#pragma once
// A rename that never replaces a file holding the new name, also on file systems whose drivers
// have no rename with flags.

namespace platform {

// Renames from_name in the folder from_dir to to_name in the folder to_dir, refusing (EEXIST)
// when to_name is taken. Returns 0, or -1 with errno set.
//
// Where the no-replace rename is refused with EINVAL (FUSE drivers such as exfat-fuse, ntfs-3g
// and fusefat have no rename with flags), and only then, the new name is claimed by creating an
// empty file under it exclusively, and the entry is renamed over that claim once it is checked
// to be still the claim that was made. Every failure removes the claim again.
int rename_no_replace(int from_dir, const char* from_name, int to_dir, const char* to_name);

}  // namespace platform
