#pragma once
// A backend for unit tests: no windows; every message box is written to standard error (so a
// death test can see it), remembered, and answered with the first answer its style allows.

#include <string>
#include <vector>

#include "windowless_backend.h"

struct ShownBox {
    bool owned = false;
    std::string caption;
    unsigned style = 0;
    std::string text;
};

class AnsweringBackend final : public WindowlessBackend {
  public:
    std::vector<ShownBox> boxes;

    int message_box(HWND owner, const std::string& text, const std::string& caption,
                    UINT style) override;
};
