#include "usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace crt {
namespace {

unsigned cores_of_affinity() {
    // A mask large enough for any machine's processors, allocated for it.
    const unsigned possible = std::max(std::thread::hardware_concurrency(), 1024u);
    cpu_set_t* set = CPU_ALLOC(possible);
    if (!set) {
        return std::max(std::thread::hardware_concurrency(), 1u);
    }
    const std::size_t size = CPU_ALLOC_SIZE(possible);
    CPU_ZERO_S(size, set);
    const unsigned count = sched_getaffinity(0, size, set) == 0
                               ? static_cast<unsigned>(CPU_COUNT_S(size, set))
                               : std::thread::hardware_concurrency();
    CPU_FREE(set);
    return std::max(count, 1u);
}

std::string first_line(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The quota of a cgroup folder: version 2's cpu.max, or version 1's quota and period beside each
// other in the same form.
std::optional<unsigned> quota_of(const std::string& folder, bool version_one) {
    if (!version_one) {
        return cores_of_quota(first_line(folder + "/cpu.max"));
    }
    return cores_of_quota(first_line(folder + "/cpu.cfs_quota_us") + " " +
                          first_line(folder + "/cpu.cfs_period_us"));
}

// The tightest quota on the way from the process's cgroup up to the root: a limit set on any
// folder above holds for everything below it. Version 2 has one tree; version 1 a tree for the
// controller named "cpu", mounted alone or together with cpuacct.
std::optional<unsigned> cores_of_cgroup() {
    std::ifstream membership("/proc/self/cgroup");
    std::string line;
    std::optional<unsigned> tightest;
    while (std::getline(membership, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        std::string controllers(1, ',');
        controllers.append(line, first + 1, second - first - 1).push_back(',');
        const bool version_one = controllers != ",,";
        if (version_one && controllers.find(",cpu,") == std::string::npos) {
            continue;
        }
        static const std::vector<std::string> version_one_mounts{"/sys/fs/cgroup/cpu",
                                                                 "/sys/fs/cgroup/cpu,cpuacct"};
        static const std::vector<std::string> version_two_mount{"/sys/fs/cgroup"};
        for (const std::string& mount : version_one ? version_one_mounts : version_two_mount) {
            std::string group = line.substr(second + 1);
            while (true) {
                if (const auto quota = quota_of(mount + group, version_one)) {
                    tightest = std::min(tightest.value_or(*quota), *quota);
                }
                if (group.empty() || group == "/") {
                    break;
                }
                group.erase(group.rfind('/'));
            }
        }
    }
    return tightest;
}

}  // namespace

std::optional<unsigned> cores_of_quota(std::string_view cpu_max) {
    const std::size_t space = cpu_max.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view quota_text = cpu_max.substr(0, space);
    const std::string_view period_text = cpu_max.substr(space + 1);
    unsigned long long quota = 0;
    unsigned long long period = 0;
    const auto quota_read =
        std::from_chars(quota_text.data(), quota_text.data() + quota_text.size(), quota);
    const auto period_read =
        std::from_chars(period_text.data(), period_text.data() + period_text.size(), period);
    if (quota_read.ec != std::errc() || quota_read.ptr != quota_text.data() + quota_text.size() ||
        period_read.ec != std::errc() || period == 0) {
        return std::nullopt;  // "max": no limit
    }
    return static_cast<unsigned>(std::max<unsigned long long>((quota + period - 1) / period, 1));
}

unsigned usable_cores() {
    const unsigned cores = cores_of_affinity();
    const std::optional<unsigned> quota = cores_of_cgroup();
    return quota ? std::min(cores, *quota) : cores;
}

}  // namespace crt
