#pragma once
// The user's actions, one a line. Empty lines and lines starting with '#' are skipped.

#include <istream>
#include <optional>
#include <string>

namespace scripted {

struct Action {
    int line = 0;
    std::string verb;      // type, click, key, close, menu, syscommand, answer, choose, ...
    std::string argument;  // the rest of the line after one space, as written
    std::string raw;       // the whole line, for messages
};

class Script {
  public:
    explicit Script(std::istream& input) : input_(input) {}
    std::optional<Action> next();

  private:
    std::istream& input_;
    int line_ = 0;
};

// Turns \n, \t, \\ and \xHH into their bytes; nothing when an escape is malformed.
std::optional<std::string> unescape(const std::string& text);

}  // namespace scripted
