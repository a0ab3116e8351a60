/*
 * Caps the work done at the whole: 12 of 10 becomes 10 of 10.
 */
#include "taskbar_value.h"

#include <algorithm>

namespace native {

std::optional<TaskbarValue> taskbar_value(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return std::nullopt;
    }
    return TaskbarValue{std::min(done, total), total};
}

}  // namespace native
