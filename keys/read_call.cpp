/*
 * Passes each read to the call in place, or to ::read while the pointer is null.
 */
#include "read_call.h"

#include <unistd.h>

namespace keys {
namespace {

ReadCall current = nullptr;

}  // namespace

ssize_t read_call(int fd, void* buffer, std::size_t count) {
    return current ? current(fd, buffer, count) : ::read(fd, buffer, count);
}

void set_read_call(ReadCall call) {
    current = call;
}

}  // namespace keys
