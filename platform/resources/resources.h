#pragma once
// Resources are data that the program registers by id, as a resource script would link them in:
// dialog templates, menus, strings, icon groups and bitmaps. The stand-in finds them by id.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "win32/types.h"

namespace platform {

enum class ControlKind { button, edit, static_text, static_icon };

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::static_text;
    std::string text;                  // the icon's resource id for static_icon, as decimal text
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    DWORD ex_style = 0;
};

struct DialogTemplate {
    int id = 0;
    bool extended = false;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    DWORD ex_style = 0;
    int menu = 0;  // 0: no menu bar
    std::string caption;
    std::string font;
    int point_size = 8;
    int weight = 0;
    bool italic = false;
    BYTE charset = DEFAULT_CHARSET;
    std::vector<ControlTemplate> controls;  // template order, which is the tab order
};

struct MenuItemTemplate {
    std::string text;
    UINT id = 0;                          // 0 for a pop-up
    std::vector<MenuItemTemplate> popup;  // the pop-up's items
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

// A 16-colour icon image: palette indices top-down, and the transparency mask (1 = transparent).
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB, 16 entries
    std::vector<std::uint8_t> pixels;    // width * height indices
    std::vector<std::uint8_t> mask;      // width * height, 1 where transparent
};

struct IconGroup {
    std::vector<IconImage> images;
};

class ResourceTable {
  public:
    std::map<int, DialogTemplate> dialogs;
    std::map<int, MenuTemplate> menus;
    std::map<int, std::string> strings;
    std::map<int, IconGroup> icons;
    std::map<int, std::span<const std::uint8_t>> bitmaps;  // packed DIBs, as a resource holds them

    const DialogTemplate* dialog(int id) const;
    const MenuTemplate* menu(int id) const;
    const IconGroup* icon(int id) const;
};

// The process's one table; the program fills it during static initialisation.
ResourceTable& resources();

}  // namespace platform
