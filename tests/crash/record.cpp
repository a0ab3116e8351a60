/*
 * Turns recorded calls into text lines and back, and loads a record from its two files. A line
 * starts with the kind's word and then holds bare fields without labels, so to_line and from_line
 * must keep the same fields in the same order for each kind. Names pass through word and unword,
 * because reading with >> splits at whitespace.
 */
#include "record.h"

#include <fstream>
#include <sstream>

namespace {

// Indexed by the value of RecordedCall::Kind, so the order must follow the enum's; the search in
// from_line also counts on nine entries.
constexpr const char* kind_names[] = {"create", "create-unnamed", "write", "flush",     "link",
                                      "rename", "remove",         "trash", "unmodelled"};

// Names travel as one word: a space, a percent sign and any byte outside printable ASCII as %XX.
std::string word(const std::string& name) {
    std::string out;
    for (const char byte : name) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            constexpr const char* hex = "0123456789abcdef";
            out += '%';
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes %20, so "a b" travels as "a%20b".
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // This cannot be mistaken for a real name, since a percent sign in a name is written as %25.
    // An empty word would vanish from the line and shift the fields after it.
    return out.empty() ? "%" : out;  // "%" alone: the empty name
}

std::string unword(const std::string& text) {
    if (text == "%") {
        return "";
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In "a%20b" the sign is at 1 and 1 + 2 is below 5, so "20" becomes a space and i skips
        // both digits. A sign with fewer than two characters after it is kept as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string key(const FileKey& key) {
    return std::to_string(key.device) + ':' + std::to_string(key.inode);
}

bool read_key(std::istream& in, FileKey& key) {
    std::string text;
    in >> text;
    // At the end of the line text stays empty, so a missing key is reported here as false.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    key.device = std::stoull(text.substr(0, colon));
    key.inode = std::stoull(text.substr(colon + 1));
    return true;
}

std::string read_word(std::istream& in) {
    std::string text;
    in >> text;
    return unword(text);
}

}  // namespace

std::string to_line(const RecordedCall& call) {
    using Kind = RecordedCall::Kind;
    std::ostringstream out;
    out << kind_names[static_cast<int>(call.kind)];
    switch (call.kind) {
        case Kind::create:
        case Kind::link:
            out << ' ' << key(call.file) << ' ' << key(call.folder) << ' ' << word(call.name);
            break;
        case Kind::create_unnamed:
            out << ' ' << key(call.file);
            break;
        case Kind::write:
            out << ' ' << key(call.file) << ' ' << call.offset << ' ' << call.length << ' '
                << call.payload;
            break;
        case Kind::flush:
            out << ' ' << key(call.file) << ' ' << call.covers;
            break;
        case Kind::rename:
            out << ' ' << key(call.folder) << ' ' << word(call.name) << ' ' << key(call.to_folder)
                << ' ' << word(call.to_name) << ' ' << call.flags;
            break;
        case Kind::remove:
            out << ' ' << key(call.folder) << ' ' << word(call.name);
            break;
        case Kind::trash:
            out << ' ' << key(call.folder) << ' ' << word(call.name) << ' ' << word(call.to_name);
            break;
        case Kind::unmodelled:
            out << ' ' << word(call.text);
            break;
    }
    return out.str();
}

bool from_line(const std::string& line, RecordedCall& call) {
    using Kind = RecordedCall::Kind;
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    // Clears whatever the caller's call held, so that fields this kind does not carry have their
    // defaults.
    call = {};
    int index = 0;
    while (index < 9 && kind != kind_names[index]) {
        ++index;
    }
    // No kind matched; a blank line ends here too, since its kind is empty.
    if (index == 9) {
        return false;
    }
    call.kind = static_cast<Kind>(index);
    bool read = true;
    switch (call.kind) {
        case Kind::create:
        case Kind::link:
            // A bad first key leaves the second unread. The name read after it may then be the
            // wrong word, which does no harm because read is already false.
            read = read_key(in, call.file) && read_key(in, call.folder);
            call.name = read_word(in);
            break;
        case Kind::create_unnamed:
            read = read_key(in, call.file);
            break;
        case Kind::write:
            read = read_key(in, call.file);
            in >> call.offset >> call.length >> call.payload;
            break;
        case Kind::flush:
            read = read_key(in, call.file);
            in >> call.covers;
            break;
        case Kind::rename:
            read = read_key(in, call.folder);
            call.name = read_word(in);
            read = read && read_key(in, call.to_folder);
            call.to_name = read_word(in);
            in >> call.flags;
            break;
        case Kind::remove:
            read = read_key(in, call.folder);
            call.name = read_word(in);
            break;
        case Kind::trash:
            read = read_key(in, call.folder);
            call.name = read_word(in);
            call.to_name = read_word(in);
            break;
        case Kind::unmodelled:
            call.text = read_word(in);
            break;
    }
    // The stream fails on a missing field or a number that does not parse, as in "flush 1:2"
    // without covers. Reaching the end of the line after the last field is no failure.
    return read && !in.fail();
}

Record read_record(const std::string& path) {
    Record record;
    std::ifstream lines(path);
    for (std::string line; std::getline(lines, line);) {
        RecordedCall call;
        if (!from_line(line, call)) {
            // from_line may have set a kind and some fields before it gave up. The reset brings
            // back the default kind, unmodelled, so the odd line stays in the sequence and the
            // indexes that covers refers to do not shift.
            call = {};
            call.text = "a line that is no call: " + line;
        }
        record.calls.push_back(call);
    }
    // Binary, because payload values are byte offsets into this text. If the file cannot be
    // opened, bytes stays empty.
    std::ifstream bytes(path + ".bytes", std::ios::binary);
    std::ostringstream all;
    all << bytes.rdbuf();
    record.bytes = all.str();
    return record;
}
