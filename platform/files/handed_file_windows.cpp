/*
 * Judges a handed path by a single attribute query. A path that cannot be converted to wide
 * characters counts as missing, like a failed query, and an accepted path is returned unchanged.
 */
#include <windows.h>

#include "files/handed_file.h"
#include "files/windows_file_calls.h"
#include "paths/wide_windows.h"

namespace platform {

HandedFile check_handed_file(const std::string& absolute) {
    const auto wide = winpath::to_wide(absolute);
    const DWORD attributes =
        wide ? windows_file_calls().get_attributes(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {{}, "it is not an existing file"};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {{}, "it is a folder"};
    }
    return {absolute, {}};
}

}  // namespace platform
