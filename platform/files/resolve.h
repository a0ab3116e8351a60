#pragma once
// Finds the host file that a Windows path names, the way the program's file system would:
// letter case is ignored for every existing component, and a name that two entries share apart
// from letter case names neither.

#include <string>
#include <string_view>

namespace winpath {

enum class Lookup {
    found,      // every component exists; host is the existing entry
    missing,    // the folders exist but the last component does not; host is where it would go
    unmapped,   // not a path the platform can map (syntax, drive, device name)
    no_folder,  // a folder on the way is missing or is not a folder
    ambiguous,  // a component matches more than one entry by letter case
};

struct Resolution {
    Lookup lookup = Lookup::unmapped;
    std::string host;
};

Resolution resolve(std::string_view windows_path);

}  // namespace winpath
