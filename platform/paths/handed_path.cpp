#include "handed_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace winpath {
namespace {

std::string start_folder() {
    // Remembered from the first call, so a later change of folder has no effect.
    static const std::string folder = [] {
        std::vector<char> buffer(4096);
        while (!getcwd(buffer.data(), buffer.size())) {
            // ERANGE only asks for a larger buffer.
            if (errno != ERANGE) {
                return std::string("/");
            }
            buffer.resize(buffer.size() * 2);
        }
        return std::string(buffer.data());
    }();
    return folder;
}

// The folder as the kernel finds it: every link on the way followed, "." and ".." taken where
// they lead. Nothing when the kernel finds none (a name missing, or not a folder).
std::optional<std::string> kernel_folder(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

}  // namespace

std::string absolute_handed_path(std::string_view path) {
    std::string whole;
    if (path.empty() || path.front() != '/') {
        whole = start_folder() + "/";
    }
    whole += path;
    while (whole.size() > 1 && whole.back() == '/') {
        whole.pop_back();
    }
    const std::size_t slash = whole.rfind('/');
    const std::string last = whole.substr(slash + 1);
    // "." and ".." are no names of their own: the whole path is a folder then.
    if (last == "." || last == "..") {
        return kernel_folder(whole).value_or(whole);
    }
    // The last name is kept as it stands: a link there is the link, which the program then
    // refuses by its kind.
    const std::optional<std::string> folder =
        kernel_folder(slash == 0 ? "/" : whole.substr(0, slash));
    if (!folder) {
        // The kernel opens nothing for this name, and neither will the program.
        return whole;
    }
    return (*folder == "/" ? std::string() : *folder) + "/" + last;
}

}  // namespace winpath
