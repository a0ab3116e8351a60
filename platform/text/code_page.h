#pragma once
// Typed text as the program's ANSI calls gave it on Windows before it spoke UTF-8: bytes of the
// system's ANSI code page, Windows-1252 in the West. Passwords are those bytes on every platform,
// so that a file encrypted by one build of the program decrypts in the other with the same typed
// password.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Windows-1252 bytes of text typed into an edit (UTF-8), or nothing when it holds a character
// that the code page cannot hold (or is no valid UTF-8); first_refused gets that character, as
// typed. On Windows every program (the real one and its scripted twins) gives the system's ANSI
// code page instead, as its A calls did, and refuses nothing.
std::optional<std::string> ansi_text(std::string_view typed, std::string* first_refused = nullptr);

// The program's text for an extension stored in an encrypted file's header by an earlier build.
// The bytes as they are, where the system takes them as a name; on Windows, where the programs'
// text is UTF-8, bytes that are no UTF-8 are read in the system's ANSI code page, as the A calls
// stored them when they spoke that code page.
std::string stored_name_text(std::string_view stored);

// An extension of a name as an encrypted file's header stores it, byte for byte as the format's
// files have it: on Linux the name's own bytes; on Windows its characters in the system's ANSI
// code page, or nothing when that code page cannot hold one of them (no best fit: an extension is
// not stored as another).
std::optional<std::string> extension_bytes(std::string_view name_text);

// True when the stored bytes end inside a character, so that giving up their last byte would leave
// half a character: on Linux a UTF-8 letter; on Windows a double-byte code page's character
// whose two bytes end them.
bool ends_inside_character(std::string_view stored);

}  // namespace platform
