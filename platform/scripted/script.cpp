/*
 * Splits the user's script into actions, a line at a time, and decodes the escapes in typed text.
 * next() hands out verb and argument undecoded, and unescape() is a separate step for the caller
 * whose argument may hold escapes. A line may carry a password, so the line buffer and each
 * Action's strings are wiped when they go.
 */
#include "script.h"

#include "runtime/secret_memory.h"

namespace scripted {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Action::~Action() {
    crt::wipe(argument);
    crt::wipe(raw);
}

std::optional<Action> Script::next() {
    // A line is read into a buffer that need not grow, and overwritten once it has been parsed.
    std::string text;
    text.reserve(4096);
    // Wipes the buffer on each way out of next(), the return inside the loop included. It is
    // declared after text and so destroyed before it, while the string still exists.
    struct Overwrite {
        std::string& text;
        ~Overwrite() { crt::wipe(text); }
    } overwrite{text};
    while (std::getline(input_, text)) {
        ++line_;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (text.empty() || text.front() == '#') {
            continue;
        }
        Action action;
        action.line = line_;
        action.raw.assign(text);
        // Only the first space splits: "type 5 a b" gives the verb "type" and the argument "5 a
        // b".
        const size_t space = text.find(' ');
        action.verb.assign(text, 0, space);
        if (space != std::string::npos) {
            action.argument.assign(text, space + 1);
        }
        return action;
    }
    return std::nullopt;
}

std::optional<std::string> unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());  // never longer than its escapes
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                // For \x41 this is 4 * 16 + 1 = 65, an A. The step below leaves i on the second
                // digit, which the loop's own increment then passes.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace scripted
