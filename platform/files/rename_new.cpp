#include "rename_new.h"

#include <fcntl.h>
#include <stdio.h>  // renameat, renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_calls.h"

namespace platform {
namespace {

struct Claim {
    dev_t device;
    ino_t inode;
};

// True when the name still holds the empty file that the claim created, not followed if a link.
bool still_own(int dir, const char* name, const Claim& claim) {
    struct stat now {};
    return file_calls().fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(now.st_mode) && now.st_dev == claim.device && now.st_ino == claim.inode &&
           now.st_size == 0;
}

// Removes the claim if the name still holds it (whatever else took the name meanwhile is not
// ours to remove), and returns -1 with the error that made the claim fail.
int give_up(int dir, const char* name, const Claim& claim, int error) {
    if (still_own(dir, name, claim)) {
        file_calls().unlinkat(dir, name, 0);
    }
    errno = error;
    return -1;
}

// The rename for file systems without RENAME_NOREPLACE. The exclusive create refuses a taken
// name as the no-replace rename would. What remains is a window of two calls: between the check
// that the name still holds the claim and the rename over it, another process could remove the
// claim and put a file of its own under the name, which the rename would then replace. Only a
// program writing the same name in the same folder at that instant can hit it. A run that ends
// between the claim and the rename (killed, power lost) leaves the claim behind: an empty file
// under the new name.
int rename_over_claim(int from_dir, const char* from_name, int to_dir, const char* to_name) {
    const int fd =
        file_calls().openat(to_dir, to_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat made {};
    if (file_calls().fstat(fd, &made) != 0) {
        const int error = errno;
        file_calls().close(fd);
        // Without its identity the claim cannot be checked; the exclusive create made the name a
        // moment ago.
        file_calls().unlinkat(to_dir, to_name, 0);
        errno = error;
        return -1;
    }
    // Closed before the rename: a FUSE file system may hide a replaced file that is still open
    // under a name of its own instead of removing it.
    const Claim claim{made.st_dev, made.st_ino};
    if (file_calls().close(fd) != 0) {
        return give_up(to_dir, to_name, claim, errno);
    }
    if (!still_own(to_dir, to_name, claim)) {
        return give_up(to_dir, to_name, claim, EEXIST);
    }
    if (file_calls().renameat2(from_dir, from_name, to_dir, to_name, 0) != 0) {
        return give_up(to_dir, to_name, claim, errno);
    }
    return 0;
}

}  // namespace

int rename_no_replace(int from_dir, const char* from_name, int to_dir, const char* to_name) {
    if (file_calls().renameat2(from_dir, from_name, to_dir, to_name, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return -1;
    }
    return rename_over_claim(from_dir, from_name, to_dir, to_name);
}

}  // namespace platform
