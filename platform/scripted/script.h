#pragma once
// The user's actions, one a line. Empty lines and lines starting with '#' are skipped.

#include <istream>
#include <optional>
#include <string>

namespace scripted {

// A line may be typed text, a password among it: its strings are overwritten when it goes.
struct Action {
    int line = 0;
    std::string verb;      // type, click, key, close, menu, syscommand, answer, choose, drop,
                           // handover, ...
    std::string argument;  // the rest of the line after one space, as written
    std::string raw;       // the whole line, for messages

    Action() = default;
    Action(const Action&) = default;
    Action(Action&&) = default;
    Action& operator=(const Action&) = default;
    Action& operator=(Action&&) = default;
    ~Action();
};

class Script {
  public:
    explicit Script(std::istream& input) : input_(input) {}
    std::optional<Action> next();

  private:
    std::istream& input_;
    int line_ = 0;
};

// Turns \n, \t, \\ and \xHH into their bytes; nothing when an escape is malformed. The result is
// made in one buffer, so that no copy of typed text is left behind in memory it gave back.
std::optional<std::string> unescape(const std::string& text);

}  // namespace scripted
