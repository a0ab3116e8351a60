#pragma once
// What the taskbar's SetProgressValue is given for a count of work done: the counts themselves,
// all 64 bits of them (a run over a file of more than 4 GiB counts more than 32 bits hold), and
// never more done than the whole.

#include <cstdint>
#include <optional>

#include "win32/types.h"

namespace native {

struct TaskbarValue {
    ULONGLONG completed = 0;
    ULONGLONG total = 0;
    friend bool operator==(const TaskbarValue&, const TaskbarValue&) = default;
};

// Nothing when there is no whole to measure against.
std::optional<TaskbarValue> taskbar_value(std::uint64_t done, std::uint64_t total);

}  // namespace native
