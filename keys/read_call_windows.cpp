// The key operations' read on Windows: the runtime's _read, which counts in unsigned int.

#include <io.h>

#include <algorithm>
#include <climits>

#include "read_call.h"

namespace keys {
namespace {

ReadCall current = nullptr;

}  // namespace

ssize_t read_call(int fd, void* buffer, std::size_t count) {
    if (current) {
        return current(fd, buffer, count);
    }
    return ::_read(fd, buffer, static_cast<unsigned int>(std::min<std::size_t>(count, INT_MAX)));
}

void set_read_call(ReadCall call) {
    current = call;
}

}  // namespace keys
