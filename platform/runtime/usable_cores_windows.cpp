#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "usable_cores.h"

namespace crt {

// The processors of the process's affinity (set by `start /affinity`, a job object or the task
// manager) within its processor group.
unsigned usable_cores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) {
        return std::max(std::thread::hardware_concurrency(), 1u);
    }
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

}  // namespace crt
