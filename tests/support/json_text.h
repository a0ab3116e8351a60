#pragma once
// Reads one field of a transcript line back into its bytes.

#include <optional>
#include <string>

// The text of a string field ("caption", "text", ...) with its escapes undone, or nothing when the
// line has no such field.
std::optional<std::string> json_text(const std::string& line, const std::string& key);
