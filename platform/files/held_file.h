#pragma once
// The file that a run works on, held from the moment it is chosen to its wipe. Its Windows path is
// resolved once; every later step works on the open file and its open folder, and asks whether
// the file is still the one that was read, so that nothing but the bytes that were encrypted is
// ever wiped.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "file.h"

namespace platform {

// What identifies the content that a run has read: a file that was written to, replaced, linked
// or cut since differs in one of these. Where a file system keeps coarse times (FAT: two
// seconds), a change within the same tick shows only in the size.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // on Windows the file record's 64-bit index
    std::uint64_t links = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class FileKind { regular, folder, fifo, character_device, block_device, socket, link, other };

// "a named pipe", "a folder", ...: what the kind is, in words for the user.
const char* describe(FileKind kind);

// How an entry of the held file's folder relates to the held file; no_name when the text can be
// no name there at all (on Windows, a name must be valid UTF-16: text cut inside a character is
// not); unreadable when the folder could not be read, so that nothing is known of the name
// (errno says why).
enum class NameState { free, this_file, other_file, no_name, unreadable };

class HeldFile {
  public:
    enum class Hold { held, cannot_open, not_regular };

    // Finds the Windows path once, looks at what it names without opening it, and opens a regular
    // file for reading (never following a link at its last component, never blocking, never
    // becoming the process's terminal). On cannot_open errno says why; on not_regular kind() says
    // what it is.
    Hold hold(const std::string& windows_path);

    FileKind kind() const { return kind_; }
    const FileIdentity& identity() const { return identity_; }
    std::int64_t size() const { return identity_.size; }
    const File& file() const { return file_; }
    int folder() const { return folder_.fd(); }
    // The host path of the file's entry, as it was found.
    std::string host_path() const;

    // True when the open file is still what was read: same identity.
    bool unchanged() const;
    // True when, moreover, its name and its folder's path still lead to it.
    bool still_named() const;
    // True when the folder's path still leads to the folder that was held: false once the folder
    // has been moved, renamed or replaced.
    bool folder_still_named() const;
    // True when the Windows path names this very file (device and inode).
    bool is(const std::string& windows_path) const;

    // The file's entry name in its folder.
    const std::string& name() const { return name_; }

    // A second open of this very file, for reading or for writing: refused as an open by name
    // would be (a read-only file cannot be opened for writing).
    File reopen(bool for_writing) const;

    // Whether the folder holds an entry of that name in any letter case, and whether it is this
    // file.
    NameState name_in_folder(const std::string& name) const;
    // True when the folder's file system can hold a name of that length.
    bool name_fits(const std::string& name) const;

    // What became of a removal: failed has errno set; other_file (the name led to another file)
    // and grown (the file had grown since it was wiped) keep the name; set_aside when what was
    // set aside could not be given its name back, and stays under set_aside_name().
    enum class Removal { removed, failed, other_file, grown, set_aside };
    // Removes the file's name, but only while it leads to this file, still of the size it had.
    Removal remove_name();
    const std::string& set_aside_name() const { return aside_; }
    // Moves the file to the user's trash, but only while still_named(): 0, or -1 with errno set
    // (ESTALE when it is not) and the file where it was; -2 when the trash took another file that
    // had been given the name in the meantime (the held file still has the name, or none at all,
    // or, where the trash says which file it took, is elsewhere).
    int move_to_trash();

  private:
    File folder_;
    File file_;
    std::string folder_host_;
    std::string name_;
    std::string aside_;
    FileIdentity identity_;
    FileKind kind_ = FileKind::other;
};

}  // namespace platform
