#pragma once
// Windows path syntax, taken apart the way Win32 normalises a full path. Pure: touches no file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winpath {

struct WinPath {
    char drive = 0;                       // upper-case drive letter
    std::vector<std::string> components;  // empty for the drive's root
    friend bool operator==(const WinPath&, const WinPath&) = default;
};

// Both slashes separate and runs of them collapse; "." and ".." are resolved textually, ".." never
// climbing above the root; an inner segment that ends in a single period (not two) loses it; the
// last segment loses all trailing periods and spaces.
// Fails on anything but "X:\..." (relative, drive-relative, UNC and device paths), on a character
// Windows forbids in names, on a device name (CON, NUL, COM1, ...), and on a path whose last
// segment trims away to nothing.
std::optional<WinPath> normalise(std::string_view path);

std::string to_string(const WinPath& path);

// ASCII letters only fold: the file system compares names that way.
bool equal_fold(std::string_view a, std::string_view b);

// True when both paths can be normalised and name entries of one folder.
bool in_same_folder(std::string_view a, std::string_view b);

bool is_forbidden_name_char(unsigned char c);
bool is_device_name(std::string_view component);

}  // namespace winpath
