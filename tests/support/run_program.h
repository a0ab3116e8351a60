#pragma once
// Runs a program of the build in a child process with a script on its standard input, and keeps
// what it wrote and how it ended. A session feeds the script a line at a time instead, so that a
// test can act on the files while the program waits for an answer.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the child did not exit normally
    int signal = 0;   // the signal that ended it, if any
    std::vector<std::string> transcript;  // the standard output, a line each
    std::string stderr_text;

    // The transcript's lines that are events of this kind ("box", "open-file", ...).
    std::vector<std::string> events(const std::string& kind) const;
    // The last line of the transcript, or its last event of a kind; empty when there is none.
    std::string last(const std::string& kind = "") const;
    std::string all() const;
};

struct ProgramOptions {
    std::map<std::string, std::string> env;  // set in the child (an empty value unsets)
    long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    int run_as_uid = -1;                     // drop to this user (and its group) when root
};

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdin_text, const ProgramOptions& options = {});
// The same, started in the folder `cwd`.
ProgramRun run_program_in(const std::string& cwd, const std::string& program,
                          const std::vector<std::string>& args, const std::string& stdin_text,
                          const ProgramOptions& options);

// The program started with its standard input and output as pipes of the test's own.
class ProgramSession {
  public:
    ProgramSession(const std::string& program, const std::vector<std::string>& args,
                   const ProgramOptions& options = {});
    ~ProgramSession();  // kills a child that is still running
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Reads the transcript until a line equal to `line` comes; nothing when the program closed
    // its transcript first or wrote nothing for a minute (a hang, not a measure of speed).
    std::optional<std::string> wait_for(const std::string& line);
    // Writes script lines; false when the program no longer reads them.
    bool send(const std::string& lines);
    // Closes the script's end, waits for the program's end and returns all it wrote (a program
    // that hangs is killed).
    ProgramRun finish();
    // The running program's process.
    pid_t pid() const { return child_; }

  private:
    std::optional<std::string> next_line();

    TempFolder io_;
    pid_t child_ = -1;
    int script_fd_ = -1;
    int transcript_fd_ = -1;
    bool hung_ = false;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The program of that name in one of PATH's folders, to run without a shell; empty when none.
std::string program_in_path(const std::string& name);

// The build's bin folder, where the programs under test live.
std::string bin_dir();
