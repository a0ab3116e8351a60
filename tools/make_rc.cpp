// make_rc OUT_DIR: writes the program's resource table as a resource script (kezmor.rc) with the
// icon and bitmap files it names, for the Windows program's resource compiler.

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_rc OUT_DIR\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const platform::ResourceTable& table = platform::resources();
    // Once false it stays false, and the && then skips the remaining writes.
    bool ok = true;
    for (const auto& [id, group] : table.icons) {
        const auto bytes = platform::ico_file(group);
        ok = ok &&
             write(folder + "/icon_" + std::to_string(id) + ".ico", bytes.data(), bytes.size());
    }
    for (const auto& [id, dib] : table.bitmaps) {
        const auto bytes = platform::bmp_file(dib);
        // An empty conversion counts as a failure, so no empty bitmap file is written.
        ok = ok && !bytes.empty() &&
             write(folder + "/bitmap_" + std::to_string(id) + ".bmp", bytes.data(), bytes.size());
    }
    const std::string script = platform::rc_script(table);
    // Written last, and only if each icon and bitmap succeeded, so a failed run doesn't write a
    // new script.
    ok = ok && write(folder + "/kezmor.rc", script.data(), script.size());
    if (!ok) {
        std::fputs("make_rc: cannot write its output\n", stderr);
        return 1;
    }
    return 0;
}
