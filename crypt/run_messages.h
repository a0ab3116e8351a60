#pragma once
// The texts of the boxes with which a run tells the user why it stopped, where they are the
// program's own words. Each names the file it speaks of.

#include <cstdint>
#include <string>

#include "analysis.h"
#include "files/held_file.h"

// The text with its one "%s" replaced by value, as sprintf would make it.
std::string format_text(std::string format, const std::string& value);

std::string path_too_long_text(std::size_t most_bytes);
std::string not_a_file_text(const std::string& path, platform::FileKind kind);
std::string unreadable_text(const std::string& path, int error);
std::string hard_links_text(const std::string& path, std::uint64_t links);
// After "(ref 20)": the file could not be opened because another program holds it.
std::string in_use_text(const std::string& path);
// An encrypted file that ends inside the header every encrypted file begins with.
std::string cut_short_text(const std::string& path, std::int64_t size);
// For check_output_name's refusals; error is errno for a folder that could not be read.
std::string output_name_text(OutputCheck checked, const std::string& output, int error);
std::string not_kept_text(const std::string& output, const std::string& why);
std::string partly_kept_text(const std::string& output, const std::string& why,
                             const std::string& leftover);
std::string copy_changed_text(const std::string& path, const std::string& output);
std::string grew_while_wiped_text(const std::string& path, std::int64_t wiped,
                                  const std::string& output);
std::string set_aside_text(const std::string& path, const std::string& aside);
std::string not_durable_text(const std::string& output, const std::string& why);
std::string changed_during_run_text(const std::string& path);
std::string changed_after_run_text(const std::string& path, const std::string& output,
                                   bool encrypted);
// The input's folder no longer under its path: the output is named by its name alone.
std::string folder_moved_text(const std::string& path, const std::string& output_name,
                              bool encrypted);
// The trash took a file that had taken the input's name meanwhile.
std::string other_file_trashed_text(const std::string& path, const std::string& output);
// begun: the wipe had written some of its zeros before it failed.
std::string wipe_broken_text(const std::string& output, int error, bool begun);
std::string name_moved_text(const std::string& path);
std::string trash_failed_text(const std::string& path, int error);
