#pragma once
// Everything the stand-in needs from a window system. A backend plays it: real windows, or a
// script that stands in for the user.

#include <optional>
#include <string>
#include <vector>

#include "backend/window.h"
#include "win32/types.h"

namespace platform {

struct OpenFileRequest {
    HWND owner = nullptr;
    std::string title;
    std::vector<std::string> filter;  // the filter list's texts, in order (display, pattern, ...)
    DWORD flags = 0;
    DWORD max_file = 0;  // room for the path, its terminator included
    std::string def_ext;
    std::string initial_dir;   // the folder to show first, a Windows path ("" for the default)
    std::string initial_file;  // the name field's text when the dialog opens
};

// Delivers a message to the window's class, as the window procedure would.
LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// While a modal box or dialog is open, its owner takes no input. As on Windows, the owner is told
// with WM_ENABLE when it is disabled and when it takes input again.
class OwnerDisabled {
  public:
    explicit OwnerDisabled(HWND owner) : owner_(owner) {
        if (owner_ && owner_->disabled++ == 0) {
            send_message(owner_, WM_ENABLE, FALSE, 0);
        }
    }
    ~OwnerDisabled() {
        if (owner_ && --owner_->disabled == 0) {
            send_message(owner_, WM_ENABLE, TRUE, 0);
        }
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

  private:
    HWND owner_;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Shows the dialog's window and runs its modal loop, delivering messages with send_message,
    // until end_modal; returns the window's result.
    virtual INT_PTR run_modal(HWND window) = 0;
    virtual void end_modal(HWND window) = 0;

    virtual std::string item_text(HWND window, int id) = 0;
    // Sets a control's text; an edit answers with EN_CHANGE, as on Windows.
    virtual void set_item_text(HWND window, int id, const std::string& text) = 0;

    // Shows a message box; owner may be null. Returns IDOK, IDYES or IDNO.
    virtual int message_box(HWND owner, const std::string& text, const std::string& caption,
                            UINT style) = 0;
    // Returns the chosen Windows path, or nothing when cancelled.
    virtual std::optional<std::string> open_file(const OpenFileRequest& request) = 0;

    virtual void set_wait_cursor(bool on) = 0;
    // How much of the work under way while the wait cursor is on is done: `done` of `total`.
    virtual void show_progress(std::uint64_t done, std::uint64_t total) = 0;
    virtual void window_changed(HWND window) = 0;  // its icons or system menu changed
    virtual void minimize(HWND window, bool minimized) = 0;
    // Brings the window to the front, with its open box or dialog.
    virtual void bring_to_front(HWND window) = 0;
    // One program per user and desktop: where one is open already, hands it the files (and it
    // comes to the front) and answers true; otherwise this process becomes the one that takes the
    // files of later starts, as WM_COPYDATA to its main dialog, and answers false.
    virtual bool hand_to_open_program(const std::vector<std::string>& files) = 0;
    virtual bool is_iconic(HWND window) = 0;
    virtual RECT client_rect(HWND window) = 0;
    virtual PaintSurface* begin_paint(HWND window) = 0;
    virtual void end_paint(HWND window) = 0;
    virtual SIZE icon_size() = 0;
};

void set_backend(Backend* backend);
Backend& backend();

// The application's name (the executable's file name without its extension) and the path of the
// executable the process stands for.
void set_module_path(const std::string& path);
const std::string& module_path();
std::string application_name();

// Colours that the application asked dialogs to use.
struct DialogColors {
    COLORREF background = RGB(192, 192, 192);
    COLORREF text = RGB(0, 0, 0);
};
DialogColors& dialog_colors();

}  // namespace platform
