#include "backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

Backend* current = nullptr;

std::string& module_path_storage() {
    static std::string path;
    return path;
}

}  // namespace

void set_backend(Backend* backend) {
    current = backend;
}

Backend& backend() {
    if (!current) {
        std::fputs("kezmor: no window system backend is installed\n", stderr);
        std::abort();
    }
    return *current;
}

LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!window || !window->procedure) {
        return 0;
    }
    return window->procedure(window, message, wparam, lparam);
}

void set_module_path(const std::string& path) {
    module_path_storage() = path;
}
const std::string& module_path() {
    return module_path_storage();
}

std::string application_name() {
    const std::string& path = module_path_storage();
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole path is taken as the
    // name.
    std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // "/opt/tool.exe" gives "tool", while ".tool" keeps its dot because the dot stands at 0.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

DialogColors& dialog_colors() {
    static DialogColors colors;
    return colors;
}

}  // namespace platform
