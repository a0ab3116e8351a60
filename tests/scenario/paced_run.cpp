/*
 * Starts the scripted program as a child process and lets a test hand it script text in steps,
 * following its progress through inotify. The constructor sets the watch, forks, and execs the
 * program with a socket as its standard input and two files as its output. A test then alternates
 * wait_for_closes and feed, and calls finish to collect the exit status and both output files. The
 * flag waited_ records that the child has been reaped; ended, finish and the destructor consult it
 * before they wait for the process.
 */
#include "paced_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

PacedRun::PacedRun(const std::string& watched, const std::map<std::string, std::string>& env,
                   unsigned time_limit_seconds) {
    // Watched before the program starts, so that no close is missed.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 ||
        (!watched.empty() && inotify_add_watch(watch_, watched.c_str(), IN_CLOSE_NOWRITE) < 0)) {
        throw std::runtime_error("cannot watch " + watched);
    }
    // A socket rather than a pipe: writing to a program that has ended fails instead of raising
    // SIGPIPE in the test.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error("cannot make the script's socket");
    }
    const std::string out_path = (io_.path() / "stdout").string();
    const std::string err_path = (io_.path() / "stderr").string();
    const std::string program = bin_dir() + "/kezmor-scripted";
    child_ = fork();
    if (child_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child_ == 0) {
        shutdown(ends[1], SHUT_WR);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // dup2 makes copies without the close-on-exec flag, so descriptors 0, 1 and 2 survive the
        // exec while both original socket ends close.
        dup2(ends[1], 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : env) {
            // An empty value removes the variable, so a test can also hide one that the child
            // would inherit.
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // An alarm outlives the exec: the program itself is ended at the limit.
        signal(SIGALRM, SIG_DFL);
        alarm(time_limit_seconds);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-"), nullptr};
        execv(program.c_str(), argv);
        // Reached when the exec failed; finish then reports status 127.
        _exit(127);
    }
    // The parent drops its copy of the child's end: with it open, a send after the child has ended
    // would not fail, and feed could not notice.
    close(ends[1]);
    script_ = ends[0];
}

PacedRun::~PacedRun() {
    // A test that stops before finish leaves the child running; it is killed and reaped here.
    if (!waited_ && child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, &wait_status_, 0);
    }
    if (script_ >= 0) {
        close(script_);
    }
    if (watch_ >= 0) {
        close(watch_);
    }
}

bool PacedRun::ended() {
    if (!waited_ && waitpid(child_, &wait_status_, WNOHANG) == child_) {
        waited_ = true;
    }
    return waited_;
}

// The total in closes_ is kept between calls: after wait_for_closes(1), a call with 2 waits for
// one more close.
bool PacedRun::wait_for_closes(int count) {
    alignas(inotify_event) char events[64 * sizeof(inotify_event)];
    while (closes_ < count) {
        pollfd ready{watch_, POLLIN, 0};
        // After 100 ms without an event the child's state is checked, so a program that ended
        // early does not hold the loop.
        if (poll(&ready, 1, 100) > 0) {
            for (ssize_t got; (got = read(watch_, events, sizeof events)) > 0;) {
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    closes_ += (event->mask & IN_CLOSE_NOWRITE) ? 1 : 0;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
        } else if (ended()) {
            return false;
        }
    }
    return true;
}

void PacedRun::feed(const std::string& lines) {
    for (std::size_t sent = 0; sent < lines.size();) {
        const ssize_t n = send(script_, lines.data() + sent, lines.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;  // the program has ended: what it did is in its transcript
        }
        sent += static_cast<std::size_t>(n);
    }
}

ProgramRun PacedRun::finish() {
    // The child reads end of file after the lines already sent; a program still waiting for script
    // would otherwise block waitpid until its alarm.
    shutdown(script_, SHUT_WR);
    if (!waited_) {
        waitpid(child_, &wait_status_, 0);
        waited_ = true;
    }
    ProgramRun run;
    if (WIFEXITED(wait_status_)) {
        run.status = WEXITSTATUS(wait_status_);
    } else if (WIFSIGNALED(wait_status_)) {
        run.signal = WTERMSIG(wait_status_);
    }
    std::ifstream out(io_.path() / "stdout");
    for (std::string line; std::getline(out, line);) {
        run.transcript.push_back(line);
    }
    std::ifstream err(io_.path() / "stderr");
    std::ostringstream text;
    text << err.rdbuf();
    run.stderr_text = text.str();
    return run;
}
