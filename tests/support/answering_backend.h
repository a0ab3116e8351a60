#pragma once
// A backend for unit tests: no windows; every message box is written to standard error (so a
// death test can see it), remembered, and answered with the first answer its style allows.

#include <string>
#include <vector>

#include "backend/backend.h"

struct ShownBox {
    bool owned = false;
    std::string caption;
    unsigned style = 0;
    std::string text;
};

class AnsweringBackend final : public platform::Backend {
  public:
    AnsweringBackend() { platform::set_backend(this); }
    ~AnsweringBackend() override { platform::set_backend(nullptr); }

    std::vector<ShownBox> boxes;

    INT_PTR run_modal(HWND) override { return -1; }
    void end_modal(HWND) override {}
    std::string item_text(HWND, int) override { return {}; }
    void set_item_text(HWND, int, const std::string&) override {}
    int message_box(HWND owner, const std::string& text, const std::string& caption,
                    UINT style) override;
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override {
        return std::nullopt;
    }
    void set_wait_cursor(bool) override {}
    void show_progress(std::uint64_t, std::uint64_t) override {}
    void window_changed(HWND) override {}
    void minimize(HWND, bool) override {}
    bool is_iconic(HWND) override { return false; }
    RECT client_rect(HWND) override { return {}; }
    platform::PaintSurface* begin_paint(HWND) override { return nullptr; }
    void end_paint(HWND) override {}
    SIZE icon_size() override { return {32, 32}; }
};
