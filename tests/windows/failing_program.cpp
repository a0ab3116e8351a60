// The scripted program on Windows with its file calls standing in where a test says, as
// kezmor-failing is on Linux. KEZMOR_FAIL_CALL holds "CALL:FILE:N:ERROR" (for example
// "write_at:output:1:112", the output's first write failing with ERROR_DISK_FULL), or several of
// them joined by commas. KEZMOR_END_AT holds a count N: the process ends, as a kill would, at the
// run's Nth file call, and says so on the standard error stream first. KEZMOR_RECYCLE_BIN names a
// folder that stands for the Recycle Bin (the file goes into it under its own name), or is
// "deletes": the drive has none, and the shell offers to delete the file for good. The key file's
// calls are not counted. KEZMOR_CHANGE_AT chooses a call as a failure is chosen
// ("recycle:input:1"), or the stand-in bin's move after the shell asked its sink
// ("shell_moves:input:1"), and KEZMOR_CHANGE what another program tries on the input just before
// it: "append" (opens it for writing and adds bytes), "save_over" (saves a new version over its
// name, as an editor does), "hold" (opens it for writing, sharing reading only, and keeps it open,
// as an editor does), "delete", "rename", "replace" (renames it and saves a new file under its
// name), or "move_up_and_replace" (moves it into the folder above its own and saves a new file
// under its name); what came of it is told on the standard error stream ("kezmor-failing:
// save_over refused: 5", with the Windows error, or "kezmor-failing: save_over made"). A failure
// chosen that no call met is told on the standard error stream, and the program then ends with
// status 4: its row tests nothing. KEZMOR_CALL_LOG names a file that gets every call, one a line,
// when the program ends: what a new row is written from. Built for the tests only: the program
// itself has no such switch.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "failing_windows_calls.h"
#include "paths/wide_windows.h"

namespace {

// Another program's change of the file at `name`, with Windows' own calls: ERROR_SUCCESS when it
// was made, or the error that refused it.
DWORD change(FailingWindowsCalls& calls, const std::string& what, const std::wstring& name) {
    BOOL made = FALSE;
    if (what == "append") {
        HANDLE file = CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            made = WriteFile(file, "written meanwhile", 17, &put, nullptr);
            CloseHandle(file);
        }
    } else if (what == "save_over") {
        const std::wstring saved = name + L".new";
        HANDLE file = CreateFileW(saved.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            WriteFile(file, "the editor's new version", 24, &put, nullptr);
            CloseHandle(file);
            made = MoveFileExW(saved.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
            const DWORD error = GetLastError();
            if (!made) {
                DeleteFileW(saved.c_str());
                SetLastError(error);
            }
        }
    } else if (what == "hold") {
        // An editor that has the file open for writing, sharing reading only, until it ends.
        made = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr) != INVALID_HANDLE_VALUE;
    } else if (what == "delete") {
        made = DeleteFileW(name.c_str());
    } else if (what == "rename") {
        made = calls.move(name, name + L".old", 0);
    } else if (what == "replace" || what == "move_up_and_replace") {
        const std::size_t leaf = name.rfind(L'\\');
        const std::size_t folder = leaf == std::wstring::npos ? leaf : name.rfind(L'\\', leaf - 1);
        const std::wstring moved = what == "replace" || folder == std::wstring::npos
                                       ? name + L".old"
                                       : name.substr(0, folder) + name.substr(leaf);
        made = calls.move(name, moved, 0);
        HANDLE file =
            made ? CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)
                 : INVALID_HANDLE_VALUE;
        made = file != INVALID_HANDLE_VALUE;
        if (made) {
            DWORD put = 0;
            made = WriteFile(file, "the editor's new version", 24, &put, nullptr);
            CloseHandle(file);
        }
    } else {
        std::abort();
    }
    return made ? ERROR_SUCCESS : GetLastError();
}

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
        const char* change_at = std::getenv("KEZMOR_CHANGE_AT");
        const char* what = std::getenv("KEZMOR_CHANGE");
        if (change_at && what) {
            FailingWindowsCalls::Which which;
            if (!FailingWindowsCalls::parse(change_at, which)) {
                std::abort();
            }
            calls.before(which, [this, what = std::string(what)] {
                const DWORD error = change(calls, what, calls.input_name());
                if (error == ERROR_SUCCESS) {
                    std::fprintf(stderr, "kezmor-failing: %s made\n", what.c_str());
                } else {
                    std::fprintf(stderr, "kezmor-failing: %s refused: %lu\n", what.c_str(), error);
                }
                std::fflush(stderr);
            });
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
