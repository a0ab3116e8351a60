// The scripted program with its file calls recorded (recording_calls.h): KEZMOR_RECORD names the
// record's file, and KEZMOR_REFUSE lists what the medium lacks, "unnamed-files" and
// "no-replace-rename", joined by a comma. The trash's files folder is the one GIO uses for the
// home, under XDG_DATA_HOME. Built for the tests only: the program itself has no such switch.

#include <cstdlib>
#include <memory>
#include <string>

#include "recording_calls.h"

namespace {

std::string trash_files() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::string(data) + "/Trash/files";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash/files";
}

struct InstallFromEnvironment {
    std::unique_ptr<RecordingCalls> calls;
    InstallFromEnvironment() {
        const char* path = std::getenv("KEZMOR_RECORD");
        if (!path) {
            std::abort();  // a recording program that records nothing would test nothing
        }
        const char* refusing = std::getenv("KEZMOR_REFUSE");
        const std::string refuse = refusing ? refusing : "";
        RecordingCalls::Refusals refusals;
        refusals.unnamed_files = refuse.find("unnamed-files") != std::string::npos;
        refusals.no_replace_rename = refuse.find("no-replace-rename") != std::string::npos;
        calls = std::make_unique<RecordingCalls>(path, trash_files(), refusals);
        platform::set_file_calls(calls.get());
    }
    ~InstallFromEnvironment() { platform::set_file_calls(nullptr); }
};

InstallFromEnvironment installed;

}  // namespace
