#pragma once
// The judge of a crash state laid out as real files (laid_out_state.h), the same on Linux and on
// Windows; what it asks is written down at the top of crash_test.cpp. The input is DATA.txt (an
// encryption's) or DATA.TX! (a decryption's), the other name the output's.

#include <filesystem>
#include <string>
#include <vector>

constexpr const char* plain_name = "DATA.txt";
constexpr const char* secret_name = "DATA.TX!";

class CrashJudge {
  public:
    // The plain bytes, the encrypted bytes that the format makes of them, and the run's direction.
    CrashJudge(std::string plain, std::string secret, bool decrypt);

    // What is wrong in the state at root, or empty; input_is_plain tells which name the last run
    // chose.
    std::string operator()(const std::filesystem::path& root, bool input_is_plain) const;

    // The name that the program runs again on in the state at root: the input's if it is there,
    // otherwise the output's, otherwise none (the data is in the trash alone, to be restored from
    // there); and whether the other name is taken, so that the run must refuse it.
    struct Again {
        std::string chosen;
        bool taken = false;
    };
    Again again_in(const std::filesystem::path& root) const;

    bool decrypt() const { return decrypt_; }

  private:
    enum class Held { nothing, empty, plain, secret, other };
    Held what_is_in(const std::filesystem::path& path) const;

    std::string plain_;
    std::string secret_;
    bool decrypt_;
};

// What the judge found in a state: empty when nothing is wrong.
struct Verdict {
    std::string why;
    enum class Again { not_run, refused, whole } again = Again::not_run;
};

// The states the judge found wanting, before or after the run again.
std::size_t failing(const std::vector<Verdict>& verdicts);

struct CrashState;

// Prints how the states of a run (named `run`, recorded in `calls` calls) fared, and fails the
// test for those found wanting (the first five told with what they kept): none may be.
void expect_none_wanting(const std::string& run, std::size_t calls,
                         const std::vector<CrashState>& states,
                         const std::vector<Verdict>& verdicts);
