#pragma once
// Plays the window system from a script of the user's actions and writes down, one JSON object a
// line, everything the program shows. A script that does not fit what the program does next ends
// the process with status 3 and the reason on standard error.

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "backend/backend.h"
#include "runtime/crt.h"
#include "script.h"

namespace scripted {

class JsonLine;

class ScriptedBackend final : public platform::Backend, public crt::Observer {
  public:
    ScriptedBackend(std::istream& script, std::FILE* transcript);
    ~ScriptedBackend() override;

    INT_PTR run_modal(HWND window) override;
    void end_modal(HWND window) override;
    std::string item_text(HWND window, int id) override;
    void set_item_text(HWND window, int id, const std::string& text) override;
    int message_box(HWND owner, const std::string& text, const std::string& caption,
                    UINT style) override;
    std::optional<std::string> open_file(const platform::OpenFileRequest& request) override;
    void set_wait_cursor(bool on) override;
    // The transcript holds what the program asks and tells the user; the steps of a run's count,
    // which follow how the threads of its passes happen to go, are neither.
    void show_progress(std::uint64_t, std::uint64_t) override {}
    void window_changed(HWND window) override;
    void minimize(HWND window, bool minimized) override;
    void bring_to_front(HWND window) override;
    // Each scripted program stands alone: later starts are played by `handover` lines.
    bool hand_to_open_program(const std::vector<std::string>&) override { return false; }
    bool is_iconic(HWND window) override;
    RECT client_rect(HWND window) override;
    platform::PaintSurface* begin_paint(HWND window) override;
    void end_paint(HWND window) override;
    SIZE icon_size() override;

    void on_stream(std::FILE* stream, const char* text, std::size_t length) override;
    void on_exit(int status, crt::ExitHow how) override;

    struct WindowState;

  private:
    void emit(const JsonLine& line);
    [[noreturn]] void fail(const std::string& reason);
    Action expect(const std::string& what);
    // The next line that is not a drop or a hand-over: those are made as they come.
    Action expect_answer(const std::string& what);
    void drop(const Action& action);
    void hand_over(const Action& action);
    void dispatch(HWND window, const Action& action);
    WindowState& state(HWND window);
    std::string owner_name(HWND owner) const;

    Script script_;
    std::FILE* transcript_;
    HWND main_window_ = nullptr;
    std::map<HWND, std::unique_ptr<WindowState>> windows_;
    std::unique_ptr<platform::PaintSurface> surface_;
};

}  // namespace scripted
