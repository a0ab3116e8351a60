#pragma once
// The resource table as a resource script for Windows' resource compiler, so that the Windows
// program's dialogs, menu, string, icon and picture are real resources made from the same table
// as every other backend's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace platform {

// The script; icon group N is read from "icon_N.ico" and bitmap N from "bitmap_N.bmp", beside it.
std::string rc_script(const ResourceTable& table);

// An icon file holding the group's images (16 colours, with their transparency masks).
std::vector<std::uint8_t> ico_file(const IconGroup& group);

// A bitmap file around a packed DIB, as a resource holds it.
std::vector<std::uint8_t> bmp_file(std::span<const std::uint8_t> dib);

}  // namespace platform
