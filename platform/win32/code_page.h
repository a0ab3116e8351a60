#pragma once
// The system's ANSI code page, in which the A calls hand text to the program. The Windows program
// reads its password entries that way, so the stand-in's code page is the one of Western Windows
// systems, Windows-1252: a password is then the same bytes in both programs, and a file encrypted
// by one decrypts in the other.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text in the code page; nothing when a character has no place in it (or the bytes are not
// UTF-8).
std::optional<std::string> utf8_to_ansi(std::string_view utf8);

// Code page bytes as UTF-8; the five bytes that the code page leaves undefined become U+FFFD.
std::string ansi_to_utf8(std::string_view ansi);

}  // namespace platform
