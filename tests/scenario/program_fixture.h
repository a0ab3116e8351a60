#pragma once
// Runs the whole program on the scripted backend in a drive C: of the test's own, with the
// installed key file, and a trash of its own.

#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "temp_folder.h"

class ProgramTest : public testing::Test {
  protected:
    ProgramTest();

    ProgramRun run(const std::string& script, ProgramOptions options = {}) const;
    // A script's opening: the disclaimer accepted, both entries holding the password.
    static std::string started(const std::string& password = "secret1");
    static std::string installed_key_file();
    std::string host(const std::string& windows_relative) const;
    bool exists(const std::string& windows_relative) const;
    // Names in a folder of the drive, sorted.
    std::vector<std::string> names_in(const std::string& relative = "") const;

    TempFolder drive;
    TempFolder home;
};
