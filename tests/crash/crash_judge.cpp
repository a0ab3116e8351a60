/*
 * Judges a crash state by comparing its files with the plain and encrypted bytes given at
 * construction. The verdict asks in turn whether the data survives whole in Docs or the trash,
 * whether the output is half-made, and whether other names in Docs are known leftovers; the first
 * question that fails gives the answer. again_in() reads the same folder to choose the name for a
 * further run. The free functions at the end count and report verdicts already gathered.
 */
#include "crash_judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>

#include "crash_states.h"

namespace fs = std::filesystem;

namespace {

// Read a piece at a time: a state's files are as large as the run's, and there are many states.
bool holds(const fs::path& path, const std::string& bytes) {
    // An error is refused here, so a missing file holds nothing, not even an empty string. The
    // size test also rules out a file that begins with the bytes and then goes on.
    std::error_code error;
    if (fs::file_size(path, error) != bytes.size() || error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(1 << 16);
    for (std::size_t at = 0; at < bytes.size(); at += piece.size()) {
        const std::size_t length = std::min(piece.size(), bytes.size() - at);
        if (!in.read(piece.data(), static_cast<std::streamsize>(length)) ||
            bytes.compare(at, length, piece.data(), length) != 0) {
            return false;
        }
    }
    return true;
}

// An empty file passes too. The error is tested before the string is built, because the size
// returned on an error is far too large for a string's length and would throw.
bool only_zeros(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && holds(path, std::string(size, '\0'));
}

}  // namespace

CrashJudge::CrashJudge(std::string plain, std::string secret, bool decrypt)
    : plain_(std::move(plain)), secret_(std::move(secret)), decrypt_(decrypt) {}

// The order matters: a size of 0 is told as empty before any bytes are compared, so plain and
// secret are answered only for files that have bytes.
CrashJudge::Held CrashJudge::what_is_in(const fs::path& path) const {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error                  ? Held::nothing
           : size == 0            ? Held::empty
           : holds(path, plain_)  ? Held::plain
           : holds(path, secret_) ? Held::secret
                                  : Held::other;
}

std::string CrashJudge::operator()(const fs::path& root, bool input_is_plain) const {
    const fs::path docs = root / "Docs";
    std::vector<fs::path> findable = {docs / plain_name, docs / secret_name};
    for (const auto& entry : fs::directory_iterator(root / "home/data/Trash/files")) {
        findable.push_back(entry.path());
    }
    std::map<fs::path, Held> held;
    for (const auto& path : findable) {
        held[path] = what_is_in(path);
    }
    // The encrypted bytes count in both directions, the plain ones only for an encryption: a
    // decryption that leaves nothing but its plain output fails here.
    const bool whole = std::any_of(held.begin(), held.end(), [&](const auto& file) {
        return file.second == Held::secret || (!decrypt_ && file.second == Held::plain);
    });
    if (!whole) {
        return "the user's data is nowhere whole";
    }
    const fs::path output = docs / (input_is_plain ? secret_name : plain_name);
    const Held output_held = held[output];
    if (output_held != Held::nothing && output_held != Held::empty &&
        output_held != (input_is_plain ? Held::secret : Held::plain)) {
        return "the output " + output.filename().string() + " is incomplete";
    }
    static const std::regex leftover("~kezmor-[0-9a-f]{8}\\.(tmp|del)");
    for (const auto& entry : fs::directory_iterator(docs)) {
        const std::string name = entry.path().filename().string();
        if (name == plain_name || name == secret_name) {
            continue;
        }
        if (!std::regex_match(name, leftover)) {
            return "a name the README does not tell of: " + name;
        }
        // A .tmp may hold anything; a .del must be empty or zeros to its end.
        if (name.substr(name.size() - 4) == ".del" && !only_zeros(entry.path())) {
            return "a leftover " + name + " holds more than zeros";
        }
    }
    return "";
}

CrashJudge::Again CrashJudge::again_in(const fs::path& root) const {
    const fs::path docs = root / "Docs";
    const char* input = decrypt_ ? secret_name : plain_name;
    const char* output = decrypt_ ? plain_name : secret_name;
    Again again;
    again.chosen = fs::exists(docs / input) ? input : fs::exists(docs / output) ? output : "";
    if (!again.chosen.empty()) {
        // When the output is chosen, the other name is the input's, already found missing, so
        // taken can be true only for the input.
        again.taken = fs::exists(docs / (again.chosen == plain_name ? secret_name : plain_name));
    }
    return again;
}

std::size_t failing(const std::vector<Verdict>& verdicts) {
    return static_cast<std::size_t>(std::count_if(verdicts.begin(), verdicts.end(),
                                                  [](const Verdict& v) { return !v.why.empty(); }));
}

void expect_none_wanting(const std::string& run, std::size_t calls,
                         const std::vector<CrashState>& states,
                         const std::vector<Verdict>& verdicts) {
    const auto again = [&](Verdict::Again kind) {
        return std::count_if(verdicts.begin(), verdicts.end(),
                             [&](const Verdict& v) { return v.again == kind; });
    };
    std::cout << run << ": " << calls << " calls, " << states.size()
              << " states; run again: " << again(Verdict::Again::whole) << " whole runs, "
              << again(Verdict::Again::refused) << " refusals of a taken name; "
              << failing(verdicts) << " failing\n";
    int told = 0;
    // verdicts must have an entry for each state, at the same index. The limit counts the failures
    // told, not the states looked at.
    for (std::size_t i = 0; i < states.size() && told < 5; ++i) {
        if (!verdicts[i].why.empty()) {
            ADD_FAILURE() << states[i].what << ":\n" << verdicts[i].why;
            ++told;
        }
    }
    EXPECT_EQ(failing(verdicts), 0u);
}
