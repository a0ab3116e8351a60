/*
 * Turns a resource table into what Windows' resource compiler takes: script text, and the bytes of
 * the icon and bitmap files which that text names by id. rc_script walks the table's maps and
 * leaves dialogs and menus to helpers, with quoted escaping the texts. ico_file and bmp_file are
 * separate calls that build their bytes in memory, low byte first through put16 and put32. Nothing
 * here writes to disk, so the caller has to store the results under the names the script uses.
 */
#include "resources/rc_script.h"

#include <cstdio>

namespace platform {
namespace {

constexpr DWORD child_window = 0x40000000;  // WS_CHILD: every control is one

// The result carries its own outer quotes. Quotes and backslashes are doubled, and a line feed
// becomes the two characters \n, since a raw one would break the script line: a"b\c gives
// "a""b\\c".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            out += "\"\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// The quotes belong to the returned text, because dialog_script puts it into the CONTROL line as
// it is. Text and icon controls share the Static class.
const char* class_name(ControlKind kind) {
    switch (kind) {
        case ControlKind::button:
            return "\"Button\"";
        case ControlKind::edit:
            return "\"Edit\"";
        case ControlKind::static_text:
        case ControlKind::static_icon:
            break;
    }
    return "\"Static\"";
}

std::string dialog_script(const DialogTemplate& d) {
    const std::string numbers = std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
                                std::to_string(d.cx) + ", " + std::to_string(d.cy);
    std::string out =
        std::to_string(d.id) + (d.extended ? " DIALOGEX " : " DIALOG ") + numbers + "\n";
    out += "STYLE " + hex(d.style) + "\n";
    if (d.ex_style) {
        out += "EXSTYLE " + hex(d.ex_style) + "\n";
    }
    out += "CAPTION " + quoted(d.caption) + "\n";
    if (d.menu) {
        out += "MENU " + std::to_string(d.menu) + "\n";
    }
    // The style bit, not the font name, decides whether a FONT line is written. Weight, italic and
    // charset follow only for DIALOGEX, as the plain DIALOG form has no place for them.
    if (d.style & DS_SETFONT) {
        out += "FONT " + std::to_string(d.point_size) + ", " + quoted(d.font);
        if (d.extended) {
            out += ", " + std::to_string(d.weight) + ", " + (d.italic ? "1" : "0") + ", " +
                   std::to_string(d.charset);
        }
        out += "\n";
    }
    out += "BEGIN\n";
    for (const ControlTemplate& c : d.controls) {
        // An icon's text is the icon's resource id, which the script gives as a number.
        const std::string text = c.kind == ControlKind::static_icon ? c.text : quoted(c.text);
        out += "    CONTROL " + text + ", " + std::to_string(c.id) + ", " + class_name(c.kind) +
               ", " + hex(c.style | child_window) + ", " + std::to_string(c.x) + ", " +
               std::to_string(c.y) + ", " + std::to_string(c.cx) + ", " + std::to_string(c.cy);
        if (d.extended) {
            out += ", " + hex(c.ex_style);
        }
        out += "\n";
    }
    return out + "END\n\n";
}

// Appends one BEGIN to END block to out and calls itself for each pop-up, four spaces deeper. An
// item with an empty popup list becomes a MENUITEM with its id; a pop-up is written without one.
void menu_items(const std::vector<MenuItemTemplate>& items, const std::string& indent,
                std::string& out) {
    out += indent + "BEGIN\n";
    for (const MenuItemTemplate& item : items) {
        if (item.popup.empty()) {
            out += indent + "    MENUITEM " + quoted(item.text) + ", " + std::to_string(item.id) +
                   "\n";
        } else {
            out += indent + "    POPUP " + quoted(item.text) + "\n";
            menu_items(item.popup, indent + "    ", out);
        }
    }
    out += indent + "END\n";
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image as an icon resource holds it: the header (twice the height, for the two masks), the
// 16-colour table, the colour bits and the transparency bits, both bottom-up.
std::vector<std::uint8_t> icon_image_bits(const IconImage& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    // Rows are padded to whole 32-bit units, as a DIB requires. A width of 32 gives 16 bytes of
    // colour (4 bits a pixel) and 4 bytes of mask (1 bit a pixel).
    const std::uint32_t colour_stride = (width * 4 + 31) / 32 * 4;
    const std::uint32_t mask_stride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, width);
    put32(out, height * 2);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    // The size of both bit areas without header or colour table: for 32 by 32 pixels, (16 + 4) *
    // 32 = 640.
    put32(out, (colour_stride + mask_stride) * height);
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    // Sixteen entries are written whatever the palette's length, with black for the absent ones,
    // because the bits start right after a full table. Each 0x00RRGGBB value goes out as blue,
    // green, red, zero.
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t rgb = i < image.palette.size() ? image.palette[i] : 0;
        out.insert(out.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb >> 16), 0});
    }
    for (std::uint32_t row = height; row-- > 0;) {
        std::vector<std::uint8_t> line(colour_stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            // Images are stored row by row from the top, so pixels and mask must each hold width *
            // height entries.
            const std::size_t at = row * width + x;
            // Transparent pixels are black in the colour bits, so the masks show what is behind.
            const std::uint8_t index = image.mask[at] ? 0 : image.pixels[at] & 0x0F;
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
            line[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    for (std::uint32_t row = height; row-- > 0;) {
        std::vector<std::uint8_t> line(mask_stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (image.mask[row * width + x]) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace

std::string rc_script(const ResourceTable& table) {
    std::string out = "// Made by the build from the program's resource table.\n\n";
    // The maps are ordered by id, so the same table gives the same script each time.
    for (const auto& [id, dialog] : table.dialogs) {
        out += dialog_script(dialog);
    }
    for (const auto& [id, menu] : table.menus) {
        out += std::to_string(id) + " MENU\n";
        menu_items(menu.items, "", out);
        out += "\n";
    }
    if (!table.strings.empty()) {
        out += "STRINGTABLE\nBEGIN\n";
        for (const auto& [id, text] : table.strings) {
            out += "    " + std::to_string(id) + ", " + quoted(text) + "\n";
        }
        out += "END\n\n";
    }
    for (const auto& [id, group] : table.icons) {
        out += std::to_string(id) + " ICON \"icon_" + std::to_string(id) + ".ico\"\n";
    }
    for (const auto& [id, dib] : table.bitmaps) {
        out += std::to_string(id) + " BITMAP \"bitmap_" + std::to_string(id) + ".bmp\"\n";
    }
    return out;
}

std::vector<std::uint8_t> ico_file(const IconGroup& group) {
    // The images are built first because the directory, which comes before them in the file, needs
    // their sizes.
    std::vector<std::vector<std::uint8_t>> images;
    for (const IconImage& image : group.images) {
        images.push_back(icon_image_bits(image));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(images.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image. With two images
    // of 744 bytes, the offsets are 38 and 782.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = group.images[i];
        // The directory has one byte for each dimension; 256 is cut to 0, which the icon format
        // reads as 256.
        out.push_back(static_cast<std::uint8_t>(image.width));
        out.push_back(static_cast<std::uint8_t>(image.height));
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

std::vector<std::uint8_t> bmp_file(std::span<const std::uint8_t> dib) {
    std::vector<std::uint8_t> out;
    // Anything shorter than a 40-byte info header gives an empty result, which also keeps the
    // fixed-offset reads below within the data.
    if (dib.size() < 40) {
        return out;
    }
    auto read32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(dib[at]) |
               (static_cast<std::uint32_t>(dib[at + 1]) << 8) |
               (static_cast<std::uint32_t>(dib[at + 2]) << 16) |
               (static_cast<std::uint32_t>(dib[at + 3]) << 24);
    };
    const std::uint32_t header = read32(0);
    const std::uint32_t bits =
        static_cast<std::uint32_t>(dib[14]) | (static_cast<std::uint32_t>(dib[15]) << 8);
    std::uint32_t colours = read32(32);
    // A colour count of 0 means the full table for the bit depth, so 4 bits give 16 colours; above
    // 8 bits it stays 0.
    if (colours == 0 && bits <= 8) {
        colours = 1u << bits;
    }
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    put32(out, 0);
    // The pixels start after the 14-byte file header, the info header and four bytes per colour:
    // 14 + 40 + 64 = 118 for a 16-colour picture.
    put32(out, 14 + header + colours * 4);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

}  // namespace platform
