/*
 * Searches a running process's memory for given byte strings, and builds the byte strings worth
 * searching for. Waiting with wait_until_reading first finds the process idle, so its memory is
 * not changing under the scan. The list that made_from_password returns can go straight to
 * secrets_in_memory, and utf16le gives the wide form of a text for a further entry.
 */
#include "memory_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

std::optional<std::vector<std::string>> secrets_in_memory(pid_t pid,
                                                          const std::vector<Secret>& secrets,
                                                          std::string& why) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream maps(proc + "/maps");
    const int mem = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (!maps || mem < 0) {
        why = "cannot read the memory of process " + std::to_string(pid);
        if (mem >= 0) {
            ::close(mem);
        }
        return std::nullopt;
    }
    std::vector<std::string> found;
    std::string line;
    std::size_t readable = 0;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        // These kernel-provided mappings are listed as readable but hold none of the program's own
        // data.
        if (permissions.empty() || permissions[0] != 'r' || path == "[vvar]" ||
            path == "[vsyscall]") {
            continue;
        }
        const std::size_t dash = range.find('-');
        const auto from = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto to = std::stoull(range.substr(dash + 1), nullptr, 16);
        std::string bytes(to - from, '\0');
        const ssize_t got = ::pread(mem, bytes.data(), bytes.size(), static_cast<off_t>(from));
        if (got <= 0) {
            continue;
        }
        // A short read keeps its leading part, so the search covers just the bytes that came and
        // not the zero filling behind them.
        bytes.resize(static_cast<std::size_t>(got));
        readable += bytes.size();
        for (const Secret& secret : secrets) {
            if (!secret.bytes.empty() && bytes.find(secret.bytes) != std::string::npos) {
                found.push_back(secret.name + " in " + range + " " + permissions + " " +
                                (path.empty() ? "(anonymous)" : path));
            }
        }
    }
    ::close(mem);
    // Without this, a scan that saw no byte would return an empty list, which reads as "no secret
    // found".
    if (readable == 0) {
        why = "no mapping of process " + std::to_string(pid) + " could be read";
        return std::nullopt;
    }
    return found;
}

bool wait_until_reading(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    int steady = 0;
    for (int i = 0; i < 1000 && steady < 5; ++i) {
        std::ifstream syscall(path);
        std::string number;
        syscall >> number;
        // A running process shows "running" here and a vanished one gives an empty string; both
        // restart the count, so five samples in a row, 10 ms apart, must show the read.
        steady = number == "0" ? steady + 1 : 0;  // 0: read on x86-64
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return steady >= 5;
}

std::string utf16le(const std::string& latin1) {
    std::string wide;
    for (const char c : latin1) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Needs a non-empty password and at least 64 key bytes. With a 7-character password, entry 7 takes
// character 0 again with key byte 7. An entry of 0x41 is searched for as 41 00 00 00, its
// little-endian 32-bit form.
std::vector<Secret> made_from_password(const std::string& password, const std::string& key) {
    std::string stream;
    std::string entries;
    for (std::size_t n = 0; n < 64; ++n) {
        const auto entry = static_cast<unsigned char>(password[n % password.size()]) ^
                           static_cast<unsigned char>(key[n]);
        stream += static_cast<char>(entry);
        entries += std::string{static_cast<char>(entry), '\0', '\0', '\0'};
    }
    return {{"the key stream", stream}, {"the long password", entries}};
}
