#pragma once
// What the framework knows of the running executable.

#include <string>

namespace native {

// The executable's file name without its extension: the caption of a box given none.
const std::string& application_name();

}  // namespace native
