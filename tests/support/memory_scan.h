#pragma once
// Looks through another process's memory for secrets it should no longer hold: every readable
// mapping, as /proc/PID/maps lists it, read through /proc/PID/mem (which needs the right to trace
// the process: root, or its parent under a permissive Yama setting).

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A sanitizer's shadow memory spans terabytes of mappings: the programs of such a build are not
// scanned.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool memory_too_large_to_scan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool memory_too_large_to_scan = true;
#else
inline constexpr bool memory_too_large_to_scan = false;
#endif
#else
inline constexpr bool memory_too_large_to_scan = false;
#endif

struct Secret {
    std::string name;   // what it is, for the message
    std::string bytes;  // what would give it away
};

// The names of the secrets found, each with the mapping it was found in; nothing when the memory
// could not be read at all (the reason in `why`).
std::optional<std::vector<std::string>> secrets_in_memory(pid_t pid,
                                                          const std::vector<Secret>& secrets,
                                                          std::string& why);

// Waits until the process's main thread is blocked in read(2), as a program is while it waits
// for its next input; false after about ten seconds.
bool wait_until_reading(pid_t pid);

// What an encryption with the password is made of, past the password itself, that memory would
// give away: the key stream's bytes (the long password's low bytes, as the transform uses them),
// and the long password's own entries as the program keeps them, 32 bits each. `key` is the key
// file's bytes; the password is of ASCII characters.
std::vector<Secret> made_from_password(const std::string& password, const std::string& key);

// The text as UTF-16LE, as a string class of that width holds it.
std::string utf16le(const std::string& latin1);
