#pragma once
// The transcript line of a message box, as the scripted backend writes it.

#include <string>

#include "scripted/json_line.h"

inline std::string box_line(const std::string& caption, int style, const std::string& text,
                            int answer, const std::string& owner = "main") {
    return scripted::JsonLine()
        .text("event", "box")
        .text("owner", owner)
        .text("caption", caption)
        .number("style", style)
        .text("text", text)
        .number("answer", answer)
        .str();
}
