#pragma once
// The window system on Qt 6 Widgets: real windows, message boxes and Qt's own file dialog.

#include <memory>
#include "backend/backend.h"

#include "launcher_progress.h"
#include "runtime/crt.h"

namespace qtbackend {

class OpenProgram;

class QtBackend : public platform::Backend, public crt::Observer {
  public:
    // Takes the application's fonts as they are, except a monospaced one (see fonts.h), and keeps
    // no settings of Qt's own in the user's home.
    QtBackend();
    ~QtBackend() override;
    INT_PTR run_modal(HWND window) override;
    void end_modal(HWND window) override;
    std::string item_text(HWND window, int id) override;
    void set_item_text(HWND window, int id, const std::string& text) override;
    int message_box(HWND owner, const std::string& text, const std::string& caption,
                    UINT style) override;
    std::optional<std::string> open_file(const platform::OpenFileRequest& request) override;
    void set_wait_cursor(bool on) override;
    // Shown on the desktop's task list or dock where it shows it; the wait cursor says as well
    // that a run is under way.
    void show_progress(std::uint64_t done, std::uint64_t total) override;
    void window_changed(HWND window) override;
    void minimize(HWND window, bool minimized) override;
    void bring_to_front(HWND window) override;
    bool hand_to_open_program(const std::vector<std::string>& files) override;
    bool is_iconic(HWND window) override;
    RECT client_rect(HWND window) override;
    platform::PaintSurface* begin_paint(HWND window) override;
    void end_paint(HWND window) override;
    SIZE icon_size() override;

    void on_stream(std::FILE* stream, const char* text, std::size_t length) override;
    void on_exit(int status, crt::ExitHow how) override;

  private:
    static void set_dialogs_busy(bool busy);

    // Files that later starts hand over go to the main dialog as WM_COPYDATA.
    void take_handed_over(const std::vector<std::string>& files);

    LauncherProgress launcher_;
    HWND main_window_ = nullptr;                 // the first dialog of no owner, while it runs
    std::unique_ptr<OpenProgram> open_program_;  // on the session bus
};

}  // namespace qtbackend
