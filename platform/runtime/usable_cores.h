#pragma once
// How many processors the process may keep busy at once: not the machine's count, but those that
// its affinity lets it run on (taskset, a container's cpuset, a job object), and no more than a
// processor-time quota gives it (a cgroup's cpu.max). Never less than one.

#include <optional>
#include <string_view>

namespace crt {

unsigned usable_cores();

#ifndef _WIN32
// The processors a cgroup's cpu.max ("QUOTA PERIOD" in microseconds, or "max PERIOD") gives:
// its quota over its period, a part of one counted as one; nothing where it sets no limit or
// cannot be read.
std::optional<unsigned> cores_of_quota(std::string_view cpu_max);
#endif

}  // namespace crt
