#pragma once
// Where the program's drive letters live on the host.

#include <optional>
#include <string>

namespace winpath {

// C: is the folder named by KEZMOR_DRIVE_C, or else ../share/kezmor/drive_c beside the running
// executable; Z: is the host's root. Other letters name nothing.
std::optional<std::string> drive_root(char drive);

// The folder that holds the running executable.
std::string executable_dir();

}  // namespace winpath
