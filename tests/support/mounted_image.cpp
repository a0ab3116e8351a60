/*
 * Builds a file system in an image file, mounts it through the chosen driver and proves by its
 * magic number that the right kind is there. Construction does all of it: it checks the rights,
 * makes and formats the image, then mounts it, and the first step that fails leaves its reason in
 * why_not_. The tools run as child processes whose exit status and output come back in an Outcome.
 * The destructor unmounts only what was mounted, before the folder that holds the image goes.
 */
#include "mounted_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The file-system magic numbers that statfs reports (linux/magic.h).
constexpr long fuse_magic = 0x65735546;
constexpr long exfat_magic = 0x2011BAB0;
constexpr long msdos_magic = 0x4d44;
constexpr long ext4_magic = 0xEF53;

struct Outcome {
    // It stays -1 when the fork fails or a signal ends the program.
    int status = -1;  // the exit status; 127 when the program could not be run
    std::string output;
};

// Runs a program found on PATH with its arguments as they are (no shell), its standard output and
// error kept in a file beside the image.
Outcome run(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    const pid_t child = fork();
    if (child < 0) {
        return {};
    }
    if (child == 0) {
        // The descriptors opened here close at exec, while the copies that dup2 makes on 0, 1 and
        // 2 do not carry that flag and stay open for the program.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
            _exit(126);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Leaving with _exit keeps the child from flushing stdio buffers copied from the parent
        // and from running the test process's exit handlers. 127 is also what a shell gives for a
        // command it cannot find.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again so that the child is reaped
    // and its status is real.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    // Without its line end, the output of losetup serves directly as a device name: "/dev/loop0\n"
    // becomes "/dev/loop0".
    while (!outcome.output.empty() && outcome.output.back() == '\n') {
        outcome.output.pop_back();
    }
    return outcome;
}

bool kernel_knows(const std::string& type) {
    std::ifstream in("/proc/filesystems");
    for (std::string line; std::getline(in, line);) {
        // The name must end the line and follow a tab or a space, so "fat" does not match the line
        // for "vfat".
        if (line.size() > type.size() &&
            line.compare(line.size() - type.size(), type.size(), type) == 0 &&
            (line[line.size() - type.size() - 1] == '\t' ||
             line[line.size() - type.size() - 1] == ' ')) {
            return true;
        }
    }
    return false;
}

// The magic belongs to the driver rather than to the format: an exFAT image reports the FUSE
// number through exfat-fuse and exFAT's own number through the kernel.
struct Recipe {
    std::vector<std::string> format;  // the image's path is appended
    long magic;
};

Recipe recipe_for(Driver driver) {
    switch (driver) {
        case Driver::exfat_fuse:
        case Driver::kernel_exfat:
            return {{"mkfs.exfat"}, driver == Driver::exfat_fuse ? fuse_magic : exfat_magic};
        case Driver::ntfs_3g:
            return {{"mkntfs", "-F", "-Q", "-q"}, fuse_magic};
        case Driver::fusefat:
        case Driver::kernel_vfat:
            return {{"mkfs.vfat"}, driver == Driver::fusefat ? fuse_magic : msdos_magic};
        case Driver::kernel_ext4:
            return {{"mkfs.ext4", "-q", "-F"}, ext4_magic};
    }
    return {};
}

// Gives the type for mount -t, or null for the FUSE drivers, which mount() starts by their own
// programs.
const char* kernel_type(Driver driver) {
    switch (driver) {
        case Driver::kernel_exfat:
            return "exfat";
        case Driver::kernel_vfat:
            return "vfat";
        case Driver::kernel_ext4:
            return "ext4";
        default:
            return nullptr;
    }
}

}  // namespace

const char* driver_name(Driver driver) {
    switch (driver) {
        case Driver::exfat_fuse:
            return "exfat-fuse";
        case Driver::ntfs_3g:
            return "ntfs-3g";
        case Driver::fusefat:
            return "fusefat";
        case Driver::kernel_exfat:
            return "kernel exfat";
        case Driver::kernel_vfat:
            return "kernel vfat";
        case Driver::kernel_ext4:
            return "kernel ext4";
    }
    return "?";
}

// GoogleTest takes only letters, digits and underscores in the name of a parameter, so "kernel
// vfat" becomes "kernel_vfat".
std::string driver_test_name(Driver driver) {
    std::string name = driver_name(driver);
    for (char& c : name) {
        c = (c == '-' || c == ' ') ? '_' : c;
    }
    return name;
}

bool is_fuse(Driver driver) {
    return driver == Driver::exfat_fuse || driver == Driver::ntfs_3g || driver == Driver::fusefat;
}

int noreplace_rename_error(const std::filesystem::path& folder) {
    const auto scratch = folder / "noreplace-probe";
    std::filesystem::create_directories(scratch);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is renamed.
    std::ofstream(scratch / "from") << "x";
    // The target does not exist, so the flag itself has nothing to refuse and an error tells that
    // this file system does not take such a rename.
    const int result = renameat2(AT_FDCWD, (scratch / "from").c_str(), AT_FDCWD,
                                 (scratch / "to").c_str(), RENAME_NOREPLACE);
    // errno is kept before the cleanup, whose own calls may change it.
    const int error = result == 0 ? 0 : errno;
    std::filesystem::remove_all(scratch);
    return error;
}

// image_ is built from images_, so images_ must stay declared before it: members are initialised
// in the order of their declaration.
MountedImage::MountedImage(Driver driver, const std::filesystem::path& mount_point, int size_mib)
    : driver_(driver),
      mount_point_(mount_point),
      image_(images_.path() / "image"),
      size_mib_(size_mib) {
    mounted_ = mount();
}

MountedImage::~MountedImage() {
    if (mounted_) {
        unmount();
    }
}

bool MountedImage::mount() {
    const auto log = images_.path() / "log";
    // The cheap checks come before anything is created, so a machine that cannot mount fails
    // without formatting an image.
    if (geteuid() != 0) {
        why_not_ = "mounting an image needs root";
        return false;
    }
    if (is_fuse(driver_) && access("/dev/fuse", R_OK | W_OK) != 0) {
        why_not_ = "no usable /dev/fuse";
        return false;
    }
    const char* type = kernel_type(driver_);
    std::filesystem::create_directories(mount_point_);
    std::ofstream(image_, std::ios::binary).close();
    // The empty file is stretched to its size in bytes: 64 MiB is 64 << 20, or 67108864.
    std::filesystem::resize_file(image_, static_cast<std::uintmax_t>(size_mib_) << 20);
    Recipe recipe = recipe_for(driver_);
    recipe.format.push_back(image_.string());
    if (const Outcome made = run(recipe.format, log); made.status != 0) {
        why_not_ = made.status == 127 ? recipe.format[0] + " is not installed"
                                      : recipe.format[0] + " failed: " + made.output;
        return false;
    }
    const std::string image = image_.string();
    const std::string folder = mount_point_.string();
    Outcome mounted;
    switch (driver_) {
        case Driver::exfat_fuse: {
            // exfat-fuse mounts only a block device: the image goes through a loop device, which
            // is let go as soon as it is mounted so that it goes away with the mount.
            const Outcome loop = run({"losetup", "--find", "--show", image}, log);
            if (loop.status != 0) {
                why_not_ = "no loop device for exfat-fuse: " + loop.output;
                return false;
            }
            mounted = run({"mount.exfat-fuse", loop.output, folder}, log);
            // The detach runs whether or not the mount succeeded, so a failed mount does not keep
            // the loop device either.
            run({"losetup", "--detach", loop.output}, images_.path() / "detach.log");
            break;
        }
        case Driver::ntfs_3g:
            mounted = run({"ntfs-3g", image, folder}, log);
            break;
        case Driver::fusefat:
            mounted = run({"fusefat", "-o", "rw+", image, folder}, log);
            break;
        case Driver::kernel_exfat:
        case Driver::kernel_vfat:
        case Driver::kernel_ext4:
            mounted = run({"mount", "-t", type, "-o", "loop", image, folder}, log);
            break;
    }
    if (mounted.status != 0) {
        // The kernel's list is read only after the attempt, because mount can load a driver module
        // that was not listed before.
        if (type && !kernel_knows(type)) {
            why_not_ = std::string("the kernel has no ") + type + " driver";
        } else if (mounted.status == 127) {
            why_not_ = std::string(driver_name(driver_)) + " is not installed";
        } else {
            why_not_ =
                std::string(driver_name(driver_)) + " could not mount the image: " + mounted.output;
        }
        return false;
    }
    struct statfs info {};
    // A zero exit status is not enough: this also catches a folder that still shows the file
    // system below it, or one mounted by another driver.
    if (statfs(folder.c_str(), &info) != 0 || info.f_type != recipe.magic) {
        // The constructor overwrites this with the false returned below, so the destructor does
        // not unmount a second time.
        mounted_ = true;
        unmount();
        why_not_ = std::string(driver_name(driver_)) + " mounted another kind of file system";
        // The reasons above only get recorded, but the wrong file system under a driver's name
        // fails the test at once.
        ADD_FAILURE() << why_not_ << " at " << folder;
        return false;
    }
    return true;
}

void MountedImage::unmount() {
    const std::string folder = mount_point_.string();
    const auto log = images_.path() / "unmount.log";
    const bool fuse = is_fuse(driver_);
    if (run(fuse ? std::vector<std::string>{"fusermount", "-u", folder}
                 : std::vector<std::string>{"umount", folder},
            log)
            .status == 0) {
        return;
    }
    // Busy (a test that failed may still hold a file there): detach it now, gone once let go.
    run(fuse ? std::vector<std::string>{"fusermount", "-u", "-z", folder}
             : std::vector<std::string>{"umount", "-l", folder},
        log);
}
