// The password rules that every press of Select File applies before a file is chosen.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "passwords.h"

#include "runtime/secret_memory.h"
#include "text/code_page.h"
#include "text/utf8_letter.h"

namespace {
constexpr std::size_t max_password = 40;
constexpr std::size_t min_password = 6;

// An entry as the rules see it: its bytes in the Windows code page, or nothing when it holds a
// character that the code page cannot hold (refused gets the first). Its length is counted in
// the code page's bytes, such a character as one: the rules that measure a password come before
// the one on its characters, as they do in the Windows program, which refuses no character.
struct Entry {
    std::optional<std::string> bytes;
    std::string refused;
    std::size_t length = 0;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        if (bytes) {
            crt::wipe(*bytes);
        }
    }
};

void read_entry(std::string_view typed, Entry& entry) {
    entry.bytes = platform::ansi_text(typed, &entry.refused);
    if (entry.bytes) {
        entry.length = entry.bytes->size();
        return;
    }
    for (std::size_t at = 0; at < typed.size();) {
        // A byte that begins no letter is one character of its own.
        const std::size_t length = std::max<std::size_t>(utf8_letter_at(typed, at).length, 1);
        auto bytes = platform::ansi_text(typed.substr(at, length));
        entry.length += bytes ? bytes->size() : 1;
        if (bytes) {
            crt::wipe(*bytes);
        }
        at += length;
    }
}
}  // namespace

bool validate_passwords(CWnd& dialog, CString& m_password, CString& m_passwordAgain,
                        std::string& password) {
    const auto clear_entries = [&] {
        m_password = "";
        m_passwordAgain = "";
        dialog.UpdateData(FALSE);
    };
    Entry typed;
    read_entry(m_password.str(), typed);
    if (typed.length > max_password) {
        char text[200];
        const int used =
            std::snprintf(text, sizeof text, "\nThe maximum password length is %d characters.\n",
                          static_cast<int>(max_password));
        std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                      "Please enter a password that is less than %d characters.\n",
                      static_cast<int>(max_password) + 1);
        dialog.MessageBox(text, "Invalid Password Length", MB_ICONWARNING);
        clear_entries();
        return false;
    }
    if (typed.length == 0) {
        dialog.MessageBox("You must first enter a password.", "Warning", MB_ICONWARNING);
        return false;
    }
    if (typed.length < min_password) {
        dialog.MessageBox("Your password must be at least six characters long.", "Warning",
                          MB_ICONWARNING);
        clear_entries();
        return false;
    }
    // Entries that the code page holds are compared as its bytes, as the Windows program compares
    // them; any other pair as typed: two different characters are two different passwords, even
    // where the code page would hold neither.
    Entry again;
    again.bytes = platform::ansi_text(m_passwordAgain.str());
    const bool same = typed.bytes && again.bytes ? *typed.bytes == *again.bytes
                                                 : m_password.str() == m_passwordAgain.str();
    if (!same) {
        std::string text = m_passwordAgain.IsEmpty()
                               ? "You must enter your password, and then "
                                 "re-enter your password for confirmation.\n\n"
                               : "You entered two different passwords!\n\n";
        text += "\nNote: passwords for Kezmor are case sensitive.\n\n";
        text += "Carefully enter your password, and then re-enter the\n";
        text += "same password in the confirmation box.\n";
        dialog.MessageBox(text.c_str(), "Warning", MB_ICONWARNING);
        clear_entries();
        return false;
    }
    if (!typed.bytes) {
        // A password that the rules accept, but whose bytes could not be the Windows program's.
        const std::string text =
            "Your password holds the character \"" + typed.refused +
            "\", which Kezmor cannot use.\n\nPasswords are made of the characters of the Windows "
            "Western European code page (Windows-1252), so that a file encrypted here decrypts "
            "with the same password on Windows.\n";
        dialog.MessageBox(text.c_str(), "Warning", MB_ICONWARNING);
        clear_entries();
        return false;
    }
    crt::wipe(password);
    password.swap(*typed.bytes);
    return true;
}
