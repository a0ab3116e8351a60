// make_rc OUT_DIR [ID=ICO_FILE...]: writes the program's resource table as a resource script
// (kezmor.rc) with the icon and bitmap files it names, for the Windows program's resource compiler.
// An icon group given as ID=ICO_FILE is that file, drawn elsewhere in every size and full colour,
// in place of the table's own images.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "resources/rc_script.h"

namespace {

// Binary mode keeps the bytes unchanged. The file is closed before the result of the write is
// considered, so a short write still releases it, and a failure on closing counts too.
bool write(const std::string& path, const void* data, std::size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

bool read(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        return false;
    }
    unsigned char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool whole = !std::ferror(in);
    return std::fclose(in) == 0 && whole && !bytes.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: make_rc OUT_DIR [ID=ICO_FILE...]\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::map<int, std::string> drawn_icons;
    for (int i = 2; i < argc; ++i) {
        const std::string given = argv[i];
        const std::size_t equals = given.find('=');
        if (equals == 0 || equals == std::string::npos ||
            given.find_first_not_of("0123456789") != equals) {
            std::fprintf(stderr, "make_rc: not an icon given as ID=ICO_FILE: %s\n", argv[i]);
            return 2;
        }
        drawn_icons[std::stoi(given.substr(0, equals))] = given.substr(equals + 1);
    }
    const platform::ResourceTable& table = platform::resources();
    bool ok = true;
    for (const auto& [id, group] : table.icons) {
        std::vector<unsigned char> bytes;
        if (const auto drawn = drawn_icons.find(id); drawn != drawn_icons.end()) {
            if (!read(drawn->second, bytes)) {
                std::fprintf(stderr, "make_rc: cannot read the icon %s\n", drawn->second.c_str());
                return 1;
            }
            drawn_icons.erase(drawn);
        } else {
            bytes = platform::ico_file(group);
        }
        ok = ok &&
             write(folder + "/icon_" + std::to_string(id) + ".ico", bytes.data(), bytes.size());
    }
    if (!drawn_icons.empty()) {
        std::fprintf(stderr, "make_rc: the table has no icon %d\n", drawn_icons.begin()->first);
        return 2;
    }
    for (const auto& [id, dib] : table.bitmaps) {
        const auto bytes = platform::bmp_file(dib);
        ok = ok && !bytes.empty() &&
             write(folder + "/bitmap_" + std::to_string(id) + ".bmp", bytes.data(), bytes.size());
    }
    const std::string script = platform::rc_script(table);
    ok = ok && write(folder + "/kezmor.rc", script.data(), script.size());
    if (!ok) {
        std::fputs("make_rc: cannot write its output\n", stderr);
        return 1;
    }
    return 0;
}
