#include "output_naming.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/code_page.h"
#include "text/utf8_letter.h"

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
    bool has_dot = false;
    std::string ext;  // as the name has it
    // In an encrypted file's name: an extension whose "!" a decryption takes away again, longer
    // than three bytes (with its "!"), or three bytes whose last lies inside a UTF-8 letter. Files
    // that every earlier build made are named back so.
    bool kept_whole = false;
};

Parts parts_of(const std::string& path, OutputNaming& naming) {
    Parts parts;
    const std::size_t slash = path.rfind('\\');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    parts.has_dot = dot != std::string::npos && dot >= name_start;
    parts.ext = parts.has_dot ? path.substr(dot + 1) : std::string();
    naming.stem = parts.has_dot ? path.substr(0, dot + 1) : path;
    const std::size_t n = parts.ext.size();
    parts.kept_whole = parts.has_dot && (n > 3 || (n == 3 && ends_inside_utf8_letter(parts.ext)));
    return parts;
}

}  // namespace

OutputNaming name_encryption(const std::string& input_file) {
    OutputNaming naming;
    const Parts parts = parts_of(input_file, naming);
    // The extension is counted and stored as the format stores it (on Windows, in the system's
    // code page); one that cannot be stored so, or that the "!" cannot shorten, is kept whole.
    const std::optional<std::string> stored = platform::extension_bytes(parts.ext);
    const std::size_t n = stored ? stored->size() : 0;
    const bool kept_whole =
        parts.has_dot && (!stored || n > 3 || (n == 3 && platform::ends_inside_character(*stored)));
    set_ext(naming.new_ext, "   ");
    set_ext(naming.old_ext, "   ");
    std::string new_name_ext = "   ";  // as the name shows it
    if (!parts.has_dot) {
        set_ext(naming.new_ext, "__!");
        new_name_ext = "__!";
    } else if (!kept_whole && n == 3) {
        set_ext(naming.new_ext, stored->substr(0, 2) + "!");
        new_name_ext = platform::stored_name_text(stored->substr(0, 2)) + "!";
        set_ext(naming.old_ext, *stored);
    } else if (!kept_whole && n == 2) {
        set_ext(naming.new_ext, *stored + "!");
        new_name_ext = parts.ext + "!";
        set_ext(naming.old_ext, *stored);
    } else if (!kept_whole && n == 1) {
        set_ext(naming.new_ext, "__!");
        new_name_ext = "__!";
        set_ext(naming.old_ext, *stored);
    }
    for (char& c : naming.old_ext) {
        c = lower(c);
    }
    // A long extension keeps its name and gets "!" behind it; the header holds three spaces.
    naming.output_file = kept_whole      ? input_file + "!"
                         : parts.has_dot ? naming.stem + new_name_ext
                                         : input_file + "." + new_name_ext;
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
    // A long extension's "!" goes again. So does the "!" of any name that an encryption kept
    // whole (on Windows, an extension the code page cannot hold): its name is the one the copy
    // was made from.
    bool made_whole = false;
    if (!input_file.empty() && input_file.back() == '!') {
        const OutputNaming made = name_encryption(input_file.substr(0, input_file.size() - 1));
        made_whole = made.output_file == input_file && std::strcmp(made.old_ext, "   ") == 0;
    }
    if ((parts.kept_whole || made_whole) && !input_file.empty() && input_file.back() == '!' &&
        std::strcmp(naming.old_ext, "   ") == 0) {
        naming.output_file = input_file.substr(0, input_file.size() - 1);
    } else {
        naming.output_file =
            parts.has_dot ? naming.stem + platform::stored_name_text(naming.old_ext) : input_file;
    }
    return naming;
}
