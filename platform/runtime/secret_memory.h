#pragma once
// Memory that holds a secret: the typed password and what is made from it. Such memory is
// overwritten as soon as its secret is no longer needed, kept out of swap where the system allows,
// and the process lets no one else read it or dump it.

#include <cstddef>
#include <string>

namespace crt {

// Overwrites the bytes with zeros, in a way that the compiler may not leave out.
void wipe(void* data, std::size_t length);
// Overwrites the whole of a string's buffer, its unused capacity included, and empties it.
void wipe(std::string& text);

// Asks the system to keep these pages in memory, never in swap; a hint that may be refused (a
// locked-memory limit), and a secret is no less wiped for it.
void keep_out_of_swap(const void* data, std::size_t length);

// From now on the process writes no core dump, and no other process of its user may read its
// memory or attach to it. A tracer that started the process keeps tracing it.
void keep_process_private();

}  // namespace crt
