#pragma once
// The themed edit control (common controls 6) masks a password with a dot; the program's entries
// show `*`, as the program has always shown them.

#include <windows.h>

namespace native {

// Gives every password entry of the dialog `*` as its mask.
void mask_passwords_with_stars(HWND dialog);

}  // namespace native
