/*
 * Visits the dialog's child windows and changes the mask character of those that are edits with
 * the password style.
 */
#include "password_mask.h"

namespace native {
namespace {

BOOL CALLBACK mask_one(HWND child, LPARAM) {
    wchar_t class_name[16] = {};
    GetClassNameW(child, class_name, 16);
    if (lstrcmpiW(class_name, L"Edit") == 0 && (GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD)) {
        SendMessageW(child, EM_SETPASSWORDCHAR, L'*', 0);
    }
    // TRUE carries the enumeration on to the next child.
    return TRUE;
}

}  // namespace

void mask_passwords_with_stars(HWND dialog) {
    EnumChildWindows(dialog, &mask_one, 0);
}

}  // namespace native
