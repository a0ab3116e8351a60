#pragma once
// One JSON object, written as one line. Bytes outside ASCII are written as \u0080 to \u00ff, so a
// transcript shows every byte of a text as it was.

#include <string>
#include <string_view>
#include <vector>

namespace scripted {

class JsonLine {
  public:
    JsonLine& text(std::string_view key, std::string_view value);
    JsonLine& number(std::string_view key, long long value);
    JsonLine& boolean(std::string_view key, bool value);
    JsonLine& null(std::string_view key);
    JsonLine& numbers(std::string_view key, const std::vector<long long>& values);
    JsonLine& texts(std::string_view key, const std::vector<std::string>& values);
    std::string str() const { return body_ + "}"; }

  private:
    void key(std::string_view name);
    std::string body_ = "{";
};

std::string json_quote(std::string_view text);

}  // namespace scripted
