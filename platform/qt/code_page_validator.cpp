/*
 * Accepts or refuses an edit's text as a whole, by whether platform::utf8_to_ansi can convert it.
 */
#include "code_page_validator.h"

#include "win32/code_page.h"

namespace qtbackend {

const char* const code_page_refusal_text =
    "This character cannot be part of a password. A password holds only the characters of the "
    "Windows code page 1252 (Western European), so that it is the same password in the Windows "
    "program and a file encrypted by one decrypts in the other.";

QValidator::State CodePageValidator::validate(QString& input, int& /*position*/) const {
    const QByteArray utf8 = input.toUtf8();
    // Intermediate is never returned: Qt would let such text into the edit, while Invalid keeps it
    // out.
    return platform::utf8_to_ansi({utf8.constData(), static_cast<std::size_t>(utf8.size())})
               ? Acceptable
               : Invalid;
}

}  // namespace qtbackend
