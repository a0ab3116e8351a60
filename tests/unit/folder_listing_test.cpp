// A folder's listing that breaks off part-way fails the scan that reads it, however far it had
// come: a name not yet read is not a name that is missing, nor one that is free.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "temp_folder.h"

namespace {

// The system's own calls, but the listing gives out after `entries` entries, with EIO.
class BreakingListing final : public platform::FileCalls {
  public:
    explicit BreakingListing(int entries) : entries_(entries) { platform::set_file_calls(this); }
    ~BreakingListing() override { platform::set_file_calls(nullptr); }

    const dirent* next_entry(DIR* listing) override {
        if (given_++ == entries_) {
            errno = EIO;
            return nullptr;
        }
        return FileCalls::next_entry(listing);
    }

  private:
    int entries_;
    int given_ = 0;
};

TEST(FolderListing, AListingThatBreaksOffFailsTheScanThatReadIt) {
    TempFolder folder;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        folder.write(name, "x");
    }
    // With "." and "..", the listing has seven entries; the eighth read tells its end, and where
    // that read fails, the end is not known either.
    for (const int entries : {0, 3, 6, 7, 100}) {
        SCOPED_TRACE(entries);
        const bool whole = entries > 7;
        BreakingListing calls(entries);
        std::vector<std::string> seen;
        const auto visit = [&](std::string_view name) {
            seen.emplace_back(name);
            return true;
        };
        errno = 0;
        EXPECT_EQ(platform::file_calls().scan_named_folder(folder.path().c_str(), visit),
                  whole ? 0 : -1);
        EXPECT_EQ(errno, whole ? 0 : EIO);
        const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        BreakingListing again(entries);
        errno = 0;
        EXPECT_EQ(platform::file_calls().scan_folder(fd, visit), whole ? 0 : -1);
        EXPECT_EQ(errno, whole ? 0 : EIO);
        ::close(fd);
        if (whole) {
            EXPECT_EQ(seen.size(), 10u);  // five names, twice
        }
    }
}

}  // namespace
