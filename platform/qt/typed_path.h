#pragma once
// What a name typed into the open-file dialog stands for, as the Windows dialog reads it: a file,
// a folder to enter, or something that cannot be chosen. Linux paths (absolute, relative to the
// folder shown, or starting with ~) and Windows paths on drives C: and Z: are both understood;
// names are matched without regard to letter case when no entry has the exact name.

#include <string>

namespace qtbackend {

struct TypedPath {
    enum class Kind { file, folder, refused };
    Kind kind = Kind::refused;
    std::string windows;  // file: the path the dialog returns
    std::string host;     // file, folder: where it is on this machine
    std::string problem;  // refused: why, in plain words
};

struct TypedPathContext {
    std::string folder;       // the folder the dialog shows, an absolute host path
    std::string home;         // what ~ stands for
    std::string default_ext;  // appended to a missing name that has no extension ("" for none)
    bool must_exist = true;
    std::size_t max_path = 0;  // the longest Windows path the caller has room for
};

TypedPath interpret_typed_path(const std::string& typed, const TypedPathContext& context);

}  // namespace qtbackend
