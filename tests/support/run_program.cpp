#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "temp_folder.h"

std::vector<std::string> ProgramRun::events(const std::string& kind) const {
    std::vector<std::string> found;
    const std::string marker = "{\"event\":\"" + kind + "\"";
    for (const auto& line : transcript) {
        if (line.rfind(marker, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::string ProgramRun::all() const {
    std::string text;
    for (const auto& line : transcript) {
        text += line + "\n";
    }
    return text + "--- stderr ---\n" + stderr_text;
}

std::string bin_dir() {
    return KEZMOR_BIN_DIR;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdin_text, const ProgramOptions& options) {
    TempFolder io;
    const auto in_path = io.write("stdin", stdin_text);
    const auto out_path = io.path() / "stdout";
    const auto err_path = io.path() / "stderr";
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.run_as_uid >= 0 && geteuid() == 0) {
            const auto id = static_cast<uid_t>(options.run_as_uid);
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
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    ProgramRun run;
    if (WIFEXITED(wait_status)) {
        run.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        run.signal = WTERMSIG(wait_status);
    }
    std::ifstream out(out_path);
    for (std::string line; std::getline(out, line);) {
        run.transcript.push_back(line);
    }
    std::ifstream err(err_path);
    std::ostringstream text;
    text << err.rdbuf();
    run.stderr_text = text.str();
    return run;
}
