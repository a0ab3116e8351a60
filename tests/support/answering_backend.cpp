#include "answering_backend.h"

#include <cstdio>

int AnsweringBackend::message_box(HWND owner, const std::string& text, const std::string& caption,
                                  UINT style) {
    boxes.push_back({owner != nullptr, caption, style, text});
    std::fprintf(stderr, "[box owner=%s caption=%s style=%u]%s[/box]\n", owner ? "yes" : "none",
                 caption.c_str(), style, text.c_str());
    return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}
