/*
 * Finds the first "key":" in a line and copies what follows up to the next unescaped quote,
 * undoing each backslash escape on the way.
 */
#include "json_text.h"

#include <cstdlib>

std::optional<std::string> json_text(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":\"";
    const std::size_t start = line.find(marker);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = start + marker.size(); i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            return text;
        }
        // A backslash that ends the line has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= line.size()) {
            text += c;
            continue;
        }
        const char escape = line[++i];
        switch (escape) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'u':
                text += static_cast<char>(std::strtol(line.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
                break;
            default:
                text += escape;
        }
    }
    // A value without its closing quote counts as no field.
    return std::nullopt;
}
