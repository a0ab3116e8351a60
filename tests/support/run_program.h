#pragma once
// Runs a program of the build in a child process with a script on its standard input, and keeps
// what it wrote and how it ended.

#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the child did not exit normally
    int signal = 0;   // the signal that ended it, if any
    std::vector<std::string> transcript;  // the standard output, a line each
    std::string stderr_text;

    // The transcript's lines that are events of this kind ("box", "open-file", ...).
    std::vector<std::string> events(const std::string& kind) const;
    std::string all() const;
};

struct ProgramOptions {
    std::map<std::string, std::string> env;  // set in the child (an empty value unsets)
    long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    int run_as_uid = -1;                     // drop to this user (and its group) when root
};

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdin_text, const ProgramOptions& options = {});

// The build's bin folder, where the programs under test live.
std::string bin_dir();
