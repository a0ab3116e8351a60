// The password rules that every press of Select File applies before a file is chosen.

#include <cstdio>
#include <string>

#include "passwords.h"

#include "win32/code_page.h"

namespace {
constexpr int max_password = 40;
constexpr int min_password = 6;
}  // namespace

bool validate_passwords(CWnd& dialog, CString& m_password, CString& m_passwordAgain,
                        std::string& password) {
    const auto clear_entries = [&] {
        m_password = "";
        m_passwordAgain = "";
        dialog.UpdateData(FALSE);
    };
    // The rules count the characters as the Windows program sees them.
    std::string refused;
    const auto typed = platform::ansi_text(m_password.str(), &refused);
    const auto again = typed ? platform::ansi_text(m_passwordAgain.str(), &refused) : std::nullopt;
    if (!typed || !again) {
        const std::string text =
            "Your password holds the character \"" + refused +
            "\", which Kezmor cannot use.\n\nPasswords are made of the characters of the Windows "
            "Western European code page (Windows-1252), so that a file encrypted here decrypts "
            "with the same password on Windows.\n";
        dialog.MessageBox(text.c_str(), "Warning", MB_ICONWARNING);
        clear_entries();
        return false;
    }
    const int length = static_cast<int>(typed->size());
    if (length > max_password) {
        char text[200];
        const int used = std::snprintf(
            text, sizeof text, "\nThe maximum password length is %d characters.\n", max_password);
        std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                      "Please enter a password that is less than %d characters.\n",
                      max_password + 1);
        dialog.MessageBox(text, "Invalid Password Length", MB_ICONWARNING);
        clear_entries();
        return false;
    }
    if (length == 0) {
        dialog.MessageBox("You must first enter a password.", "Warning", MB_ICONWARNING);
        return false;
    }
    if (length < min_password) {
        dialog.MessageBox("Your password must be at least six characters long.", "Warning",
                          MB_ICONWARNING);
        clear_entries();
        return false;
    }
    if (*typed == *again) {
        password = *typed;
        return true;
    }
    std::string text =
        again->empty()
            ? "You must enter your password, and then re-enter your password for confirmation.\n\n"
            : "You entered two different passwords!\n\n";
    text += "\nNote: passwords for Kezmor are case sensitive.\n\n";
    text += "Carefully enter your password, and then re-enter the\n";
    text += "same password in the confirmation box.\n";
    dialog.MessageBox(text.c_str(), "Warning", MB_ICONWARNING);
    clear_entries();
    return false;
}
