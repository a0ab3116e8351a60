#pragma once
// A backend for unit tests, installed for as long as it lives: no windows, so every call does
// nothing or answers as a missing window would. Tests take it as it is or watch what they need.

#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"

class WindowlessBackend : public platform::Backend {
  public:
    WindowlessBackend() { platform::set_backend(this); }
    ~WindowlessBackend() override { platform::set_backend(nullptr); }
    WindowlessBackend(const WindowlessBackend&) = delete;
    WindowlessBackend& operator=(const WindowlessBackend&) = delete;

    INT_PTR run_modal(HWND) override { return -1; }
    void end_modal(HWND) override {}
    std::string item_text(HWND, int) override { return {}; }
    void set_item_text(HWND, int, const std::string&) override {}
    int message_box(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override {
        return std::nullopt;
    }
    void set_wait_cursor(bool) override {}
    void show_progress(std::uint64_t, std::uint64_t) override {}
    void window_changed(HWND) override {}
    void minimize(HWND, bool) override {}
    void bring_to_front(HWND) override {}
    bool hand_to_open_program(const std::vector<std::string>&) override { return false; }
    bool is_iconic(HWND) override { return false; }
    RECT client_rect(HWND) override { return {}; }
    platform::PaintSurface* begin_paint(HWND) override { return nullptr; }
    void end_paint(HWND) override {}
    SIZE icon_size() override { return {32, 32}; }
};
