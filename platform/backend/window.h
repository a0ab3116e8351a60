#pragma once
// The stand-in's records behind the Windows handles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "win32/types.h"

class CWnd;

struct HMENU__ {
    struct Entry {
        UINT flags = 0;
        UINT_PTR id = 0;
        std::string text;
    };
    HWND__* window = nullptr;     // the window whose system menu this is
    std::vector<Entry> appended;  // what the program added to it
};

struct HICON__ {
    int id = 0;
    const platform::IconGroup* group = nullptr;
};

// A bitmap read where its resource holds it (a packed DIB of 8 bits a pixel, bottom-up), with its
// colour table made ready: a paint decodes only the pixels that its backend draws, and a backend
// that draws none (the scripted one) costs nothing for them.
struct HBITMAP__ {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> colours{};  // 0x00RRGGBB by index; black past the table
    std::span<const std::uint8_t> rows;        // the resource's, bottom-up, stride bytes each
    std::size_t stride = 0;

    // 0x00RRGGBB, with (0, 0) at the top left.
    std::uint32_t pixel(int x, int y) const {
        return colours[rows[stride * static_cast<std::size_t>(height - 1 - y) +
                            static_cast<std::size_t>(x)]];
    }
};

// The window's procedure, as its class gives it on Windows: every message reaches the window
// through it.
using WindowProcedure = LRESULT (*)(HWND__* window, UINT message, WPARAM wparam, LPARAM lparam);

struct HWND__ {
    WindowProcedure procedure = nullptr;
    CWnd* wnd = nullptr;  // the framework's window, for its procedure
    const platform::DialogTemplate* dialog = nullptr;
    HWND owner = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    int notify_lockout = 0;  // > 0 while the framework writes the controls itself
    HMENU__ system_menu;
    HICON big_icon = nullptr;
    HICON small_icon = nullptr;
    void* backend_data = nullptr;
    int disabled = 0;            // > 0 while a modal box or dialog it owns is open
    bool accepts_files = false;  // DragAcceptFiles: files may be dropped on it
};

// The files of one drop, as the window system hands them over: absolute paths.
struct HDROP__ {
    std::vector<std::string> files;
};

namespace platform {

// Where a paint device context draws.
class PaintSurface {
  public:
    virtual ~PaintSurface() = default;
    // mode: the context's stretching mode (SetStretchBltMode).
    virtual void stretch_blt(const HBITMAP__& bitmap, RECT source, RECT destination, int mode) = 0;
    virtual void draw_icon(const HICON__& icon, int x, int y) = 0;
};

}  // namespace platform

struct HDC__ {
    platform::PaintSurface* surface = nullptr;  // a window's paint context
    HBITMAP selected = nullptr;                 // a memory context's bitmap
    int stretch_mode = 1;                       // BLACKONWHITE, Windows' default
};
