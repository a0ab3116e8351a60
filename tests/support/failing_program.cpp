// The scripted program with its file calls failing where a test says: KEZMOR_FAIL_CALL holds
// "CALL:FILE:N:ERRNO" or "CALL:FILE@BYTE:N:ERRNO" (for example "pread:input:2:5", the input's
// second read failing with EIO), or several of them joined by commas. The key file's calls are
// not counted. KEZMOR_BEFORE_CALL chooses a call the same way ("trash:input:1") and
// KEZMOR_BEFORE_RUN a shell command that runs just before it: another program acting at that very
// moment. A failure chosen that no call met is told on the standard error stream, and the
// program then ends with status 4: its row tests nothing. KEZMOR_CALL_LOG names a file that gets
// every call, one a line, when the program ends: what a new row is written from. Built for the
// tests only: the program itself has no such switch.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "failing_calls.h"

namespace {

struct InstallFromEnvironment {
    FailingCalls calls;
    InstallFromEnvironment() {
        calls.leave_out_key_file();
        const char* before = std::getenv("KEZMOR_BEFORE_CALL");
        const char* command = std::getenv("KEZMOR_BEFORE_RUN");
        if (before && command) {
            FailingCalls::Which which;
            if (!FailingCalls::parse(before, which)) {
                std::abort();
            }
            calls.before(which, [command] { static_cast<void>(std::system(command)); });
        }
        const char* wanted = std::getenv("KEZMOR_FAIL_CALL");
        if (!wanted) {
            return;
        }
        std::string text = wanted;
        text += ',';
        for (std::size_t start = 0, end; (end = text.find(',', start)) != std::string::npos;
             start = end + 1) {
            const std::string one = text.substr(start, end - start);
            const std::size_t last = one.rfind(':');
            FailingCalls::Which which;
            if (last == std::string::npos || !FailingCalls::parse(one.substr(0, last), which)) {
                std::abort();
            }
            calls.also_fail(which, std::stoi(one.substr(last + 1)));
        }
    }
    ~InstallFromEnvironment() {
        if (const auto unmet = calls.unmet(); !unmet.empty()) {
            for (const auto& which : unmet) {
                std::fprintf(stderr, "kezmor-failing: no call met %s:%s:%d\n", which.call.c_str(),
                             which.file.c_str(), which.nth);
            }
            std::_Exit(4);
        }
        if (const char* path = std::getenv("KEZMOR_CALL_LOG")) {
            std::ofstream out(path);
            for (const auto& call : calls.log) {
                out << call.call << ' ' << call.file << ' ' << call.offset << ' ' << call.length
                    << '\n';
            }
        }
    }
};

InstallFromEnvironment installed;

}  // namespace
