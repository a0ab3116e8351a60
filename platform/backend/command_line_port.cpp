/*
 * Keeps one process-wide list of files: each hand-over replaces it, and readers get a copy, which
 * is empty before the first hand-over.
 */
#include "afx/port.h"
#include "backend/command_line_files.h"

namespace {

std::vector<std::string>& handed_files() {
    static std::vector<std::string> files;
    return files;
}

}  // namespace

namespace platform {

void set_command_line_files(std::vector<std::string> files) {
    handed_files() = std::move(files);
}

}  // namespace platform

namespace port {

std::vector<std::string> command_line_files() {
    return handed_files();
}

}  // namespace port
