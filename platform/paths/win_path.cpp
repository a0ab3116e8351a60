/*
 * Parses absolute drive paths by text alone and compares names and folders in that parsed form.
 * normalise works in two passes: it splits the path and resolves its dots, then trims and checks
 * the components that are left. in_same_folder relies on it, so two spellings of one folder
 * compare alike once equal_fold has levelled the letter case.
 */
#include "win_path.h"

#include <array>

namespace winpath {
namespace {

char fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_trimmed(char c) {
    return c == '.' || c == ' ';
}

}  // namespace

bool equal_fold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_forbidden_name_char(unsigned char c) {
    constexpr std::string_view forbidden = "<>:\"|?*\\/";
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8 names, must not count as below
    // 0x20.
    return c < 0x20 || forbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_device_name(std::string_view component) {
    // The device is named by what comes before the first period, trailing spaces ignored.
    std::string_view base = component.substr(0, component.find('.'));
    // "NUL .txt" leaves "NUL " before the period, and then "NUL".
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    for (auto name : plain) {
        if (equal_fold(base, name)) {
            return true;
        }
    }
    // Just one digit from 1 to 9 makes a device: COM1 is one, COM0 and COM10 are ordinary names.
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9') {
        return equal_fold(base.substr(0, 3), "COM") || equal_fold(base.substr(0, 3), "LPT");
    }
    return false;
}

std::optional<WinPath> normalise(std::string_view path) {
    // The length is tested first, so that the two indexes exist. "C:" and "C:a" both fail here.
    if (path.size() < 3 || path[1] != ':' || !is_separator(path[2])) {
        return std::nullopt;
    }
    char drive = fold(path[0]);
    if (drive < 'A' || drive > 'Z') {
        return std::nullopt;
    }
    WinPath result{drive, {}};
    std::string_view rest = path.substr(3);
    for (size_t pos = 0; pos <= rest.size();) {
        size_t end = pos;
        while (end < rest.size() && !is_separator(rest[end])) {
            ++end;
        }
        const std::string_view segment = rest.substr(pos, end - pos);
        // Steps past the separator. At the end of the text this makes pos larger than rest.size(),
        // which ends the loop.
        pos = end + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
            if (!result.components.empty()) {
                result.components.pop_back();
            }
            continue;
        }
        result.components.emplace_back(segment);
    }
    // Which segment is last is known only once the dots are resolved: in "C:\a \b\.." it is "a ",
    // trimmed to "a". Segments that ".." removed are not checked.
    for (size_t i = 0; i < result.components.size(); ++i) {
        std::string& segment = result.components[i];
        if (i + 1 == result.components.size()) {
            while (!segment.empty() && is_trimmed(segment.back())) {
                segment.pop_back();
            }
            if (segment.empty()) {
                return std::nullopt;
            }
        } else if (segment.size() >= 2 && segment.back() == '.' &&
                   segment[segment.size() - 2] != '.') {
            // An inner "a." becomes "a", while "a.." and "a " stay as they are.
            segment.pop_back();
        }
        for (char c : segment) {
            if (is_forbidden_name_char(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
        }
        if (is_device_name(segment)) {
            return std::nullopt;
        }
    }
    return result;
}

std::string to_string(const WinPath& path) {
    std::string text{path.drive, ':'};
    if (path.components.empty()) {
        // The root keeps its backslash, since normalise refuses a bare "C:".
        text += '\\';
    }
    for (const auto& component : path.components) {
        text += '\\';
        text += component;
    }
    return text;
}

bool in_same_folder(std::string_view a, std::string_view b) {
    const auto first = normalise(a);
    const auto second = normalise(b);
    if (!first || !second || first->drive != second->drive ||
        first->components.size() != second->components.size()) {
        return false;
    }
    // The last component is the entry's own name and is not compared. Written as i + 1 because
    // size() - 1 would wrap for an empty list.
    for (size_t i = 0; i + 1 < first->components.size(); ++i) {
        if (!equal_fold(first->components[i], second->components[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace winpath
