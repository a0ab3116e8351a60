#pragma once
// A pass over a long stretch of a file that is already in the page cache is bound by the
// processor: it is worked in parts side by side, one thread each.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct Stretch {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// [from, to) cut into parts of whole 1 MiB blocks, each at least 16 MiB and no more of them than
// the processor has cores (four at most); a shorter stretch is one part.
std::vector<Stretch> parts_of(std::int64_t from, std::int64_t to);

// Runs work(i) for each of `count` parts: the first on this thread, the others on threads of their
// own (or on this one, where no thread can be had). Returns when all have ended.
void side_by_side(std::size_t count, const std::function<void(std::size_t)>& work);
