#pragma once
// Tests that run the program as another user (when they run as root) need files and a program
// that this user can reach: every folder above them must let others pass. A clone or a TMPDIR
// in a private folder (mode 0700, as mktemp -d makes) lets nobody else in.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

// The user that such tests become: nobody.
constexpr uid_t other_user = 65534;

// True when every folder from the root down to path lets others pass.
bool others_can_enter(const std::filesystem::path& path);

// A folder in which to make the other user's files: the temporary folder when others can enter
// it, else /tmp or /var/tmp; nothing when there is none.
std::optional<std::filesystem::path> folder_for_other_user();

// The scripted program, copied where the other user can run it; nothing when there is no such
// place (the reason is then in why_not).
std::optional<std::filesystem::path> scripted_program_for_other_user(std::string& why_not);
