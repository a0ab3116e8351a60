/*
 * Puts the line and its newline on stdout, then flushes both.
 */
#include "transcript.h"

#include <cstdio>

namespace probe {

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace probe
