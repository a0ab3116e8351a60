#pragma once
// A new file in the held file's folder, for a run's output. Where the file system offers it, the
// file has no name at all until it is given its own; elsewhere it is written under a temporary
// name ("~kezmor-XXXXXXXX.tmp", easy to recognise as a leftover). It is open to its owner alone
// until it takes the input's access, and it never replaces a file.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "file.h"
#include "held_file.h"

namespace platform {

// Whether a new file may take `name` beside the held file, as give_name decides it on every
// platform: 0 when no entry answers to it in any letter case; -1 (errno EEXIST) when one does;
// -2 (errno set) when the folder could not be read, so that nothing is known of the name.
inline int name_free_beside(const HeldFile& beside, const std::string& name) {
    switch (beside.name_in_folder(name)) {
        case NameState::free:
            return 0;
        case NameState::unreadable:
            return -2;
        case NameState::this_file:
        case NameState::other_file:
        case NameState::no_name:
            break;
    }
    errno = EEXIST;
    return -1;
}

class NewFile {
  public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() { discard(); }

    // How the new file may be made: with no name where the file system offers that, and with a
    // temporary name elsewhere; or only the one or the other.
    enum class Naming { unnamed_or_temporary, unnamed_only, temporary_only };
    // Creates the file beside `input`: 0, or -1 with errno set (EOPNOTSUPP when it was to have
    // no name and the file system offers no unnamed files).
    int create_beside(const HeldFile& input, Naming naming = Naming::unnamed_or_temporary);
    const File& file() const { return file_; }

    // Appends bytes: 0, or -1 with errno set. Starts the disk on what was written now and then.
    int append(const void* data, std::size_t length);
    std::int64_t size() const { return size_; }
    // For a pass that writes on through file() itself (in parts, from several threads at once):
    // the bytes it wrote reach up to `end`.
    void written_to(std::int64_t end) { size_ = end > size_ ? end : size_; }
    // True while the file has no name at all: it is on a file system of the system's own, whose
    // page cache takes writes at any place in any order, and no other open has seen it.
    bool unnamed() const { return file_ && temporary_.empty() && !named_; }

    // Goes on through a new open of the file (access: O_RDONLY or O_RDWR), closing the one that
    // wrote so far, and checking that close: some drivers (FUSE ones among them) lose an
    // overwrite, or read wrongly, through an open that has already written further on.
    int reopen(int access);
    // A second open of the unnamed file (access: O_RDONLY), beside the one that writes: the page
    // cache of the system's own file systems shows each write through any open as soon as it has
    // been made. An empty File (errno set) when it cannot be had.
    File open_beside(int access) const;

    // Gives the file no wider access than `model` has: its access-control entries, its group
    // where the user may set it, its owner where the process may, its read and write bits.
    int take_access_of(const HeldFile& model);

    // Gives the file its name in the folder, never replacing anything that holds that name in any
    // letter case: 0, or -1 with errno set (EEXIST when the name is taken); -2 with errno set
    // when the folder could not be read, so that nothing is known of the name.
    int give_name(const HeldFile& beside, const std::string& name);
    // Flushes the folder, so that the new name survives a power loss.
    int sync_folder() const;
    // True when the named file is still what was written and its name still leads to it.
    bool still_named() const;

    // Closes the file and removes it, unless it has its name: false when a temporary name could
    // not be removed and stays (temporary_name() says which).
    bool discard();
    const std::string& temporary_name() const { return temporary_; }

  private:
    File file_;
    int folder_ = -1;        // the held file's folder, which outlives this file
    std::string temporary_;  // the temporary name, where the file has one
    std::int64_t size_ = 0;
    bool named_ = false;
    bool left_behind_ = false;
    std::string name_;             // the name it was given (the whole path, on Windows)
    FileIdentity named_identity_;  // the file as it was when it was given its name
};

}  // namespace platform
