/*
 * Runs the scripted program on two temporary folders, one serving as drive C: and one as the home
 * directory, and inspects what it leaves there. The constructor installs the key file before a
 * test's body starts, and run points the program at both folders through its environment. The
 * remaining helpers build script text or turn Windows paths into host paths below the drive.
 */
#include "program_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

ProgramTest::ProgramTest() {
    drive.write("KEZMOR/KEZMOR.DTA", installed_key_file());
}

ProgramRun ProgramTest::run(const std::string& script, ProgramOptions options) const {
    // Assigned after the caller's options, so a test cannot redirect these three.
    options.env["KEZMOR_DRIVE_C"] = drive.path().string();
    options.env["XDG_DATA_HOME"] = (home.path() / "data").string();
    options.env["HOME"] = home.path().string();
    return run_program(bin_dir() + "/kezmor-scripted", {"-"}, script, options);
}

std::string ProgramTest::started(const std::string& password) {
    return "answer yes\ntype 1004 " + password + "\ntype 1005 " + password + "\n";
}

std::string ProgramTest::installed_key_file() {
    std::ifstream in(KEZMOR_KEY_FILE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ProgramTest::host(const std::string& windows_relative) const {
    std::string relative = windows_relative;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return (drive.path() / relative).string();
}

bool ProgramTest::exists(const std::string& windows_relative) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as present.
    return std::filesystem::exists(
        std::filesystem::symlink_status(host(windows_relative), ignored));
}

std::vector<std::string> ProgramTest::names_in(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.path() / relative)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
