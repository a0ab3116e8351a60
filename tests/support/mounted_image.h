#pragma once
// A file system made in an image file and mounted at a folder of the test's, by the driver a row
// names: the FUSE drivers that removable disks are usually mounted with on Linux, or the
// kernel's own. Unmounted again at the end, lazily if something still holds it.

#include <filesystem>
#include <ostream>
#include <string>

#include "temp_folder.h"

enum class Driver { exfat_fuse, ntfs_3g, fusefat, kernel_exfat, kernel_vfat, kernel_ext4 };

// The driver's name as a row names it ("ntfs-3g").
const char* driver_name(Driver driver);
// A test name made of the driver's name ("ntfs_3g").
std::string driver_test_name(Driver driver);
bool is_fuse(Driver driver);
// How a test's parameter shows in its messages.
inline void PrintTo(Driver driver, std::ostream* out) {
    *out << driver_name(driver);
}

// What a no-replace rename gives in a folder, tried on scratch files of its own: 0 or the errno.
int noreplace_rename_error(const std::filesystem::path& folder);

class MountedImage {
  public:
    // Formats an image of `size_mib` and mounts it at mount_point (made if missing). When the
    // machine cannot, mounted() is false and why_not() says why.
    MountedImage(Driver driver, const std::filesystem::path& mount_point, int size_mib = 64);
    ~MountedImage();
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }

  private:
    bool mount();
    void unmount();

    Driver driver_;
    std::filesystem::path mount_point_;
    TempFolder images_;  // the image and the drivers' output, apart from the test's files
    std::filesystem::path image_;
    int size_mib_;
    bool mounted_ = false;
    std::string why_not_;
};
