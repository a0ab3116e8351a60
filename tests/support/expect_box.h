#pragma once
// The transcript lines of a message box, as the scripted backend writes them: one when the box
// opens, one when it was answered.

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

inline std::string box_shown_line(const std::string& caption, int style, const std::string& text,
                                  const std::string& owner = "main") {
    return scripted::JsonLine()
        .text("event", "box-shown")
        .text("owner", owner)
        .text("caption", caption)
        .number("style", style)
        .text("text", text)
        .str();
}
