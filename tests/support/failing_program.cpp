// The scripted program with its file calls failing where a test says: KEZMOR_FAIL_CALL holds
// "CALL:N:ERRNO" (for example "pread:2:5"), or several of them joined by commas, and the Nth call
// of that name fails with that error.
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
        calls.leave_out_key_file();
        std::string text = wanted;
        text += ',';
        for (std::size_t start = 0, end; (end = text.find(',', start)) != std::string::npos;
             start = end + 1) {
            const std::string one = text.substr(start, end - start);
            const std::size_t first = one.find(':');
            const std::size_t second = one.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) {
                std::abort();
            }
            calls.also_fail(one.substr(0, first),
                            std::stoi(one.substr(first + 1, second - first - 1)),
                            std::stoi(one.substr(second + 1)));
        }
    }
};

InstallFromEnvironment installed;

}  // namespace
