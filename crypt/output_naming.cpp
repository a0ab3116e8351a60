#include "output_naming.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "utf8_letter.h"
#include "win32/code_page.h"

namespace {

void set_ext(char* ext, const std::string& text) {
    std::memset(ext, 0, 4);
    std::memcpy(ext, text.data(), std::min<std::size_t>(text.size(), 3));
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where the file's own name begins and its extension, if any.
struct Parts {
    std::size_t name_start = 0;
    bool has_dot = false;
    std::size_t ext_length = 0;
    std::string ext;
    // An extension the "!" cannot shorten: longer than three, or three bytes whose last lies
    // inside a UTF-8 letter ("x\xC3\xA9" is "x" and one letter). Bytes that are no UTF-8 are
    // three characters, as the format counts them.
    bool kept_whole = false;
};

Parts parts_of(const std::string& path, OutputNaming& naming) {
    Parts parts;
    const std::size_t slash = path.rfind('\\');
    parts.name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    parts.has_dot = dot != std::string::npos && dot >= parts.name_start;
    parts.ext_length = parts.has_dot ? path.size() - dot - 1 : 0;
    parts.ext = parts.has_dot ? path.substr(dot + 1) : std::string();
    naming.stem = parts.has_dot ? path.substr(0, dot + 1) : path;
    const bool cut = parts.ext_length == 3 &&
                     ends_inside_utf8_letter(std::string_view(path).substr(parts.name_start));
    parts.kept_whole = parts.has_dot && (parts.ext_length > 3 || cut);
    return parts;
}

}  // namespace

OutputNaming name_encryption(const std::string& input_file) {
    OutputNaming naming;
    const Parts parts = parts_of(input_file, naming);
    set_ext(naming.new_ext, "   ");
    set_ext(naming.old_ext, "   ");
    if (!parts.has_dot) {
        set_ext(naming.new_ext, "__!");
    } else if (parts.ext_length == 3 && !parts.kept_whole) {
        set_ext(naming.new_ext, parts.ext.substr(0, 2) + "!");
        set_ext(naming.old_ext, parts.ext);
    } else if (parts.ext_length == 2) {
        set_ext(naming.new_ext, parts.ext + "!");
        set_ext(naming.old_ext, parts.ext);
    } else if (parts.ext_length == 1) {
        set_ext(naming.new_ext, "__!");
        set_ext(naming.old_ext, parts.ext);
    }
    for (char& c : naming.old_ext) {
        c = lower(c);
    }
    // A long extension keeps its name and gets "!" behind it; the header holds three spaces.
    naming.output_file = parts.kept_whole ? input_file + "!"
                         : parts.has_dot  ? naming.stem + naming.new_ext
                                          : input_file + "." + naming.new_ext;
    return naming;
}

OutputNaming name_decryption(const std::string& input_file, const char* stored_ext) {
    OutputNaming naming = name_encryption(input_file);
    const Parts parts = parts_of(input_file, naming);
    // Up to the first 0x00 among the three bytes, as stored (not lower-cased).
    std::memset(naming.old_ext, 0, sizeof naming.old_ext);
    for (int i = 0; i < 3 && stored_ext[i] != '\0'; ++i) {
        naming.old_ext[i] = stored_ext[i];
    }
    if (parts.kept_whole && input_file.back() == '!' && std::strcmp(naming.old_ext, "   ") == 0) {
        naming.output_file = input_file.substr(0, input_file.size() - 1);
    } else {
        naming.output_file =
            parts.has_dot ? naming.stem + platform::stored_name_text(naming.old_ext) : input_file;
    }
    return naming;
}
