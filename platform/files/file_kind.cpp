/*
 * Turns a kind of file into a phrase, article included, that can stand inside a message.
 */
#include "held_file.h"

namespace platform {

const char* describe(FileKind kind) {
    switch (kind) {
        case FileKind::regular:
            return "a file";
        case FileKind::folder:
            return "a folder";
        case FileKind::fifo:
            return "a named pipe";
        case FileKind::character_device:
            return "a character device";
        case FileKind::block_device:
            return "a block device";
        case FileKind::socket:
            return "a socket";
        case FileKind::link:
            return "a symbolic link";
        // Leaves the switch for the general phrase below; with no default label, a compiler can
        // warn of an unlisted kind.
        case FileKind::other:
            break;
    }
    return "no ordinary file";
}

}  // namespace platform
