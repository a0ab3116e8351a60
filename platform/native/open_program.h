#pragma once
// One program per user and desktop on Windows (see open_program.cpp).

#include "win32/types.h"

namespace native {

// The main dialog of the open program, for later starts of the user's logon to hand their files
// to: the first dialog of no owner, once it exists.
void publish_main_window(HWND window);

}  // namespace native
