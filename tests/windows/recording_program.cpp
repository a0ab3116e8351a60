// The scripted program on Windows with its file calls recorded (recording_windows_calls.h), as
// kezmor-recording is on Linux: KEZMOR_RECORD names the record's file. The calls underneath are
// the test program's (failing_windows_calls.h), failing nothing, for their Recycle Bin: a folder
// for each input, home\data\Trash\files in the folder above the input's, as a crash state is laid
// out (../crash/laid_out_state.h), so that the runs of one session in many states each move into
// a bin of their own. Built for the tests only: the program itself has no such switch.

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "failing_windows_calls.h"
#include "paths/wide_windows.h"
#include "recording_windows_calls.h"

namespace {

std::wstring bin_beside(const std::wstring& file) {
    const std::wstring folder = file.substr(0, file.rfind(L'\\'));
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"home\\data\\Trash\\files";
}

struct InstallFromEnvironment {
    FailingWindowsCalls failing;  // installs itself, and then the recorder in its place
    std::unique_ptr<RecordingWindowsCalls> calls;
    InstallFromEnvironment() {
        const char* path = std::getenv("KEZMOR_RECORD");
        if (!path) {
            std::abort();  // a recording program that records nothing would test nothing
        }
        failing.recycle_into(bin_beside);
        calls = std::make_unique<RecordingWindowsCalls>(winpath::to_wide(path).value_or(L""),
                                                        failing, bin_beside);
    }
};

InstallFromEnvironment installed;

}  // namespace
