/*
 * Builds a crash state on disk: it makes the folders, then for each place creates a file, sets its
 * size and copies in the extents that have bytes, taken from the record or from the files before
 * the run. After a failed step the rest of that file's extents are skipped, its descriptor is
 * closed and the function throws, leaving what was laid out so far.
 */
#include "laid_out_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

void lay_out(const CrashState& state, const Record& record, const Before& before,
             const std::filesystem::path& root) {
    const auto trash = root / "home/data/Trash/files";
    std::filesystem::create_directories(root / "Docs");
    std::filesystem::create_directories(trash);
    std::filesystem::create_directories(root / "home/data/Trash/info");
    for (const auto& [place, content] : state.files) {
        const auto path = (place.first == Folder::input ? root / "Docs" : trash) / place.second;
        // O_EXCL makes a name already present under root an error, so each state needs a fresh
        // root.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool written = fd >= 0 && ::ftruncate(fd, content.size) == 0;
        for (const Extent& e : content.extents) {
            if (!written || e.source == Extent::zeros) {
                continue;
            }
            const std::string& bytes = e.source == Extent::recorded
                                           ? record.bytes
                                           : before.files[static_cast<std::size_t>(e.source)].bytes;
            const auto length = static_cast<std::size_t>(e.end - e.start);
            // The source range is checked before the write: from 10, start 4096 and end 4196 need
            // at least 110 bytes.
            written = e.from + e.end - e.start <= static_cast<std::int64_t>(bytes.size()) &&
                      ::pwrite(fd, bytes.data() + e.from, length, e.start) ==
                          static_cast<ssize_t>(length);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written) {
            throw std::runtime_error("could not lay out " + path.string());
        }
    }
}
