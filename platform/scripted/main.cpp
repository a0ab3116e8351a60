// kezmor-scripted SCRIPT [--] [FILE...]: the program on the scripted backend. SCRIPT is a path, or
// - for the standard input; the transcript goes to the standard output. The FILEs are handed to
// the program as files named on its command line are; "--" before them is optional.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <fstream>
#include <iostream>

#include "afx/entry.h"
#include "backend/command_line_files.h"
#include "paths/drives.h"
#include "scripted_backend.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // The transcript's lines end in "\n" alone on Windows too, as the script's may.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc < 2) {
        std::fputs(
            "usage: kezmor-scripted SCRIPT [--] [FILE...] (SCRIPT a path, or - for the standard "
            "input)\n",
            stderr);
        return 3;
    }
    int first_file = 2;
    if (first_file < argc && std::string(argv[first_file]) == "--") {
        ++first_file;
    }
    platform::set_command_line_files(std::vector<std::string>(argv + first_file, argv + argc));
    // The script is the user's typing: read a byte at a time, it leaves no copy in a buffer of the
    // standard input's.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::ifstream file;
    std::istream* script = &std::cin;
    if (std::string(argv[1]) != "-") {
        file.open(argv[1]);
        if (!file) {
            std::fprintf(stderr, "kezmor-scripted: cannot read the script %s\n", argv[1]);
            return 3;
        }
        script = &file;
    }
    scripted::ScriptedBackend backend(*script, stdout);
    platform::set_backend(&backend);
    crt::set_observer(&backend);
    // The process stands for the program itself, whose name its untitled boxes carry.
    platform::set_module_path(winpath::executable_dir() + "/kezmor");
    const int status = platform::run_application();
    std::fflush(stdout);
    return status;
}
