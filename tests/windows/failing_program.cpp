// The scripted program on Windows with its file calls standing in where a test says, as
// kezmor-failing is on Linux: KEZMOR_FAIL_CALL holds "CALL:FILE:N:ERROR" (for example
// "write_at:output:1:112", the output's first write failing with ERROR_DISK_FULL), or several of
// them joined by commas; KEZMOR_END_AT
// a count N: the process ends, as a kill would, at the run's Nth file call. KEZMOR_RECYCLE_BIN
// names a folder that stands for the Recycle Bin (the file goes into it under its own name), or is
// "deletes": the drive has none, and the shell offers to delete the file for good. The key file's
// calls are not counted. A failure chosen that no call met is told on the standard error stream,
// and the program then ends with status 4: its row tests nothing. KEZMOR_CALL_LOG names a file
// that gets every call, one a line, when the program ends: what a new row is written from. Built
// for the tests only: the program itself has no such switch.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "failing_windows_calls.h"
#include "paths/wide_windows.h"

namespace {

struct InstallFromEnvironment {
    FailingWindowsCalls calls;
    bool chosen = false;
    InstallFromEnvironment() {
        calls.leave_out_key_file();
        if (const char* bin = std::getenv("KEZMOR_RECYCLE_BIN")) {
            if (std::string(bin) == "deletes") {
                calls.recycle_deleting();
            } else {
                calls.recycle_into(winpath::to_wide(bin).value_or(L""));
            }
        }
        if (const char* end = std::getenv("KEZMOR_END_AT")) {
            calls.end_at(std::atoi(end));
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
            FailingWindowsCalls::Which which;
            if (last == std::string::npos ||
                !FailingWindowsCalls::parse(one.substr(0, last), which)) {
                std::abort();
            }
            calls.also_fail(which, std::strtoul(one.c_str() + last + 1, nullptr, 10));
        }
        chosen = true;
    }
    ~InstallFromEnvironment() {
        if (chosen && !calls.failed()) {
            std::fprintf(stderr, "kezmor-failing: no call met %s\n",
                         std::getenv("KEZMOR_FAIL_CALL"));
            std::fflush(stderr);
            std::_Exit(4);
        }
        if (const char* path = std::getenv("KEZMOR_CALL_LOG")) {
            std::ofstream out(path);
            for (const auto& call : calls.log) {
                out << call.call << ' ' << call.file << '\n';
            }
        }
    }
};

InstallFromEnvironment installed;

}  // namespace
