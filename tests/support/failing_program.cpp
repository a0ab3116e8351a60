// The scripted program with its file calls failing where a test says: KEZMOR_FAIL_CALL holds
// "CALL:N:ERRNO" (for example "pread:2:5"), and the Nth call of that name fails with that error.
// The key file's calls are not counted.
// Built for the tests only: the program itself has no such switch.

#include <cstdlib>
#include <string>

#include "failing_calls.h"

namespace {

struct InstallFromEnvironment {
    FailingCalls calls;
    InstallFromEnvironment() {
        const char* wanted = std::getenv("KEZMOR_FAIL_CALL");
        if (!wanted) {
            return;
        }
        const std::string text = wanted;
        const std::size_t first = text.find(':');
        const std::size_t second = text.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            std::abort();
        }
        calls.leave_out_key_file();
        calls.fail(text.substr(0, first), std::stoi(text.substr(first + 1, second - first - 1)),
                   std::stoi(text.substr(second + 1)));
    }
};

InstallFromEnvironment installed;

}  // namespace
