/*
 * Starts a program by fork and exec with its three standard streams redirected, then gathers what
 * it wrote and how it ended into a ProgramRun. A single run puts all three streams in files of a
 * temporary folder, so the parent can wait first and read afterwards with no pipe to fill up. A
 * session uses pipes for the script and the transcript and a file for the error output, and
 * buffers the transcript until whole lines can be cut from it. finish() comes last in a session,
 * since it closes the script and reaps the child.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<std::string> ProgramRun::events(const std::string& kind) const {
    std::vector<std::string> found;
    // The closing quote is part of the marker, so that "box" finds {"event":"box" but not
    // {"event":"box-end".
    const std::string marker = "{\"event\":\"" + kind + "\"";
    for (const auto& line : transcript) {
        if (line.rfind(marker, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::string ProgramRun::last(const std::string& kind) const {
    const auto lines = kind.empty() ? transcript : events(kind);
    return lines.empty() ? "" : lines.back();
}

std::string ProgramRun::all() const {
    std::string text;
    for (const auto& line : transcript) {
        text += line + "\n";
    }
    return text + "--- stderr ---\n" + stderr_text;
}

std::string program_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // The last folder has no colon after it: its end is the length of the text, and start then
    // moves one past that, which ends the loop.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        end = end == std::string::npos ? folders.size() : end;
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        // An empty entry, as in "/bin::/usr/bin", has end equal to start and is skipped.
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

std::string bin_dir() {
    return KEZMOR_BIN_DIR;
}

namespace {

// In the child: the given descriptors become its standard streams, then the program runs.
[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& args,
                             const ProgramOptions& options, int in, int out, int err,
                             const std::string& cwd = "") {
    // A failure before the program runs shows up as the child's exit status: 126 for the folder,
    // 125 for the user, 127 for the exec. _exit leaves out the exit handlers and stdio buffers
    // copied from the parent.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
        _exit(126);
    }
    // The copies made by dup2 do not inherit close-on-exec, so the streams stay open across execv
    // even when the descriptors came from pipe2 with O_CLOEXEC.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto& [name, value] : options.env) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (options.file_size_limit >= 0) {
        // An ignored signal stays ignored across execv, so a write past the limit fails with EFBIG
        // instead of killing the program.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                           static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.run_as_uid >= 0 && geteuid() == 0) {
        const auto id = static_cast<uid_t>(options.run_as_uid);
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (setgid(id) != 0 || setuid(id) != 0) {
            _exit(125);
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Waits before reading, so that the error file is complete. Of status and signal, the one that
// does not apply keeps its default. A child can be reaped once, so this is called once for it.
void collect_end(pid_t child, const std::filesystem::path& err_path, ProgramRun& run) {
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    if (WIFEXITED(wait_status)) {
        run.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        run.signal = WTERMSIG(wait_status);
    }
    std::ifstream err(err_path);
    std::ostringstream text;
    text << err.rdbuf();
    run.stderr_text = text.str();
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdin_text, const ProgramOptions& options) {
    return run_program_in("", program, args, stdin_text, options);
}

ProgramRun run_program_in(const std::string& cwd, const std::string& program,
                          const std::vector<std::string>& args, const std::string& stdin_text,
                          const ProgramOptions& options) {
    TempFolder io;
    const auto in_path = io.write("stdin", stdin_text);
    const auto out_path = io.path() / "stdout";
    const auto err_path = io.path() / "stderr";
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // The files are opened in the child, which leaves the parent no descriptors to close.
        exec_child(program, args, options, open(in_path.c_str(), O_RDONLY),
                   open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                   open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), cwd);
    }
    ProgramRun run;
    collect_end(child, err_path, run);
    std::ifstream out(out_path);
    for (std::string line; std::getline(out, line);) {
        run.transcript.push_back(line);
    }
    return run;
}

ProgramSession::ProgramSession(const std::string& program, const std::vector<std::string>& args,
                               const ProgramOptions& options) {
    // A program that ended early must turn a write to its script into an error, not a signal
    // that ends the test.
    signal(SIGPIPE, SIG_IGN);
    int script[2];
    int transcript[2];
    // With O_CLOEXEC the program does not keep the script's write end, which would stop it from
    // ever seeing the end of its own input.
    if (pipe2(script, O_CLOEXEC) != 0 || pipe2(transcript, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const auto err_path = io_.path() / "stderr";
    child_ = fork();
    if (child_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child_ == 0) {
        exec_child(program, args, options, script[0], transcript[1],
                   open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    // The parent drops the child's ends. Were transcript[1] still open here, a read would never
    // report the end of the transcript.
    close(script[0]);
    close(transcript[1]);
    script_fd_ = script[1];
    transcript_fd_ = transcript[0];
}

ProgramSession::~ProgramSession() {
    if (script_fd_ >= 0) {
        close(script_fd_);
    }
    if (transcript_fd_ >= 0) {
        close(transcript_fd_);
    }
    // After finish() child_ is -1 and nothing is killed. Otherwise the kill comes before the wait,
    // which could block for good on a running program.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

std::optional<std::string> ProgramSession::next_line() {
    // The limit holds for each wait for more bytes, not for the whole transcript.
    constexpr int hang_ms = 60'000;
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            // Lines taken by wait_for() are kept here too, so that finish() can return the full
            // transcript.
            lines_.push_back(line);
            return line;
        }
        pollfd ready{transcript_fd_, POLLIN, 0};
        if (poll(&ready, 1, hang_ms) <= 0) {
            hung_ = true;
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t got = read(transcript_fd_, buffer, sizeof buffer);
        if (got <= 0) {
            return std::nullopt;
        }
        // A read may bring part of a line or several lines; the loop goes back to look for a
        // newline before it reads again.
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

std::optional<std::string> ProgramSession::wait_for(const std::string& line) {
    while (auto next = next_line()) {
        if (*next == line) {
            return next;
        }
    }
    return std::nullopt;
}

bool ProgramSession::send(const std::string& lines) {
    size_t done = 0;
    while (done < lines.size()) {
        // A pipe may take fewer bytes than offered, so the rest is sent from where the last write
        // stopped.
        const ssize_t wrote = write(script_fd_, lines.data() + done, lines.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

ProgramRun ProgramSession::finish() {
    close(script_fd_);
    script_fd_ = -1;
    // The transcript is drained before the wait: a child blocked on a full pipe would never end.
    while (next_line()) {
    }
    if (hung_) {
        kill(child_, SIGKILL);
    }
    // Text after the last newline is a line too, as it is for getline in run_program_in().
    if (!pending_.empty()) {
        lines_.push_back(pending_);
        pending_.clear();
    }
    ProgramRun run;
    collect_end(child_, io_.path() / "stderr", run);
    // The process is reaped and its number may be used again, so the destructor must not signal
    // it.
    child_ = -1;
    run.transcript = lines_;
    return run;
}
