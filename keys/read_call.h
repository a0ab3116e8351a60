#pragma once
// The one call through which the key operations read an open file. The program always reads with
// the system's own read; a test puts in one that fails as a failing disk does.

#include <sys/types.h>

#include <cstddef>

namespace keys {

using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t count);

// Reads as ::read does, through the call in place.
ssize_t read_call(int fd, void* buffer, std::size_t count);

// Puts a call in place of ::read (nullptr puts ::read back).
void set_read_call(ReadCall call);

}  // namespace keys
