/*
 * Finds places that a user without special rights can reach, and puts a copy of the program there
 * when the build folder is closed to them. Both searches rest on the same walk over the
 * permissions of the folders above. The copy is made once and then shared by later calls, so its
 * state lasts as long as the process.
 */
#include "other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "run_program.h"
#include "temp_folder.h"

bool others_can_enter(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error) {
        return false;
    }
    std::filesystem::path walked;
    // The walk for /tmp/a tests "/", then "/tmp", then "/tmp/a", so the last part must be a folder
    // too. stat follows links, so the target's permissions count.
    for (const auto& part : absolute) {
        walked /= part;
        struct stat info {};
        if (stat(walked.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            (info.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> folder_for_other_user() {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    for (const auto& candidate :
         {temporary, std::filesystem::path("/tmp"), std::filesystem::path("/var/tmp")}) {
        // An empty path means that no temporary folder was found. Besides letting others pass, the
        // folder must let this process create files.
        if (!candidate.empty() && others_can_enter(candidate) &&
            access(candidate.c_str(), W_OK | X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> scripted_program_for_other_user(std::string& why_not) {
    const std::filesystem::path built = bin_dir() + "/kezmor-scripted";
    if (others_can_enter(built.parent_path())) {
        return built;
    }
    // One copy for the whole test process, removed with the process's static objects.
    static std::unique_ptr<TempFolder> copy_folder;
    if (!copy_folder) {
        const auto base = folder_for_other_user();
        if (!base) {
            why_not = "no folder here lets another user in (the build, TMPDIR, /tmp, /var/tmp)";
            return std::nullopt;
        }
        copy_folder = std::make_unique<TempFolder>(*base);
        std::filesystem::permissions(copy_folder->path(), std::filesystem::perms(0755));
        std::error_code error;
        std::filesystem::copy_file(built, copy_folder->path() / "kezmor-scripted", error);
        if (error) {
            why_not = "cannot copy the program for another user: " + error.message();
            // Dropping the folder makes the next call try again instead of returning the path of a
            // copy that does not exist.
            copy_folder.reset();
            return std::nullopt;
        }
    }
    return copy_folder->path() / "kezmor-scripted";
}
