#pragma once
// A drive C: for the fuzzers: a small tree of folders and files, made once per process.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::string make_fuzz_drive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kezmor-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        abort();
    }
    const std::filesystem::path root = pattern;
    for (const char* folder : {"DOCS", "Docs2", "a/b/c", "MY.DIR", "twin", "TWIN"}) {
        std::filesystem::create_directories(root / folder);
    }
    for (const char* file :
         {"DOCS/REPORT.DOC", "DOCS/report.doc", "MY.DIR/README", "a/b/c/x.txt"}) {
        std::ofstream(root / file) << "content";
    }
    setenv("KEZMOR_DRIVE_C", pattern.c_str(), 1);
    return pattern;
}
