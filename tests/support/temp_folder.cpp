/*
 * Makes uniquely named folders and deletes them with their contents when their owner goes. An
 * environment variable chooses the place: FoldersOfChildren points it at its own folder, so that
 * later folders of this process and of the children that inherit the variable land inside. The
 * former value is put back at the end, which lets such objects nest.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <cstdlib>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
constexpr const char* children_variable = "KEZMOR_TEST_FOLDERS";

std::filesystem::path default_base() {
    const char* inside = std::getenv(children_variable);
    return inside && *inside ? std::filesystem::path(inside)
                             : std::filesystem::temp_directory_path();
}
}  // namespace

TempFolder::TempFolder() : TempFolder(default_base()) {}

FoldersOfChildren::FoldersOfChildren() {
    if (const char* set = std::getenv(children_variable)) {
        before_ = set;
    }
    // folder_ was made before this body ran, so it lies in the former place itself.
    setenv(children_variable, folder_.path().c_str(), 1);
}

FoldersOfChildren::~FoldersOfChildren() {
    if (before_) {
        setenv(children_variable, before_->c_str(), 1);
    } else {
        unsetenv(children_variable);
    }
}

TempFolder::TempFolder(const std::filesystem::path& base) {
    std::string pattern = (base / "kezmor-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs a string it may change.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Folders made read-only by a test must be writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links; without the second test, rights would change on a folder
        // outside this one.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::write(const std::string& relative,
                                        const std::string& content) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    // The temporary stream closes at the end of the statement, so the content is written before
    // the path is returned.
    std::ofstream(target, std::ios::binary) << content;
    return target;
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
