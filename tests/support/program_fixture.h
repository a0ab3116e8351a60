#pragma once
// Runs the whole program on the scripted backend in a drive C: of the test's own, with the
// installed key file, and a trash of its own; on Linux, or on Windows under Wine.

#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"

// How a program names and counts files: by their bytes (the Linux program), or in the system's
// ANSI code page (the Windows program: Western European, 1252, or Japanese, 932).
enum class Naming { linux_bytes, windows_1252, windows_932 };

const char* naming_name(Naming naming);

class ProgramTest : public testing::Test {
  public:
    // Whether the program under test names files so: the Linux program by their bytes; the
    // Windows program under Wine in either code page, each run started in its locale (names()).
    static bool names_here(Naming naming);
    // The options of a run in that naming: under Wine, the locale whose ANSI code page it is
    // (LC_ALL), from the folder of locales that KEZMOR_WINE_LOCALES names (LOCPATH).
    static ProgramOptions names(Naming naming, ProgramOptions options = {});

    // With KEZMOR_WINDOWS_PROGRAM naming the Windows test program (kezmor-failing.exe), the
    // scenarios run against the Windows program under Wine; a scenario that needs what only Linux
    // has skips there. Wine 8's shell has no file operations, so the Recycle Bin there is the
    // test program's stand-in (KEZMOR_RECYCLE_BIN): the folder that the trash is on Linux.
    static const char* windows_program();

    // A script's opening: the disclaimer accepted, both entries holding the password.
    static std::string started(const std::string& password = "secret1");

  protected:
    ProgramTest();
    // For tests that run the program as another user (ProgramOptions::run_as_uid): the drive and
    // home go where that user can reach them, and such runs use a copy of the program there.
    struct ForOtherUser {};
    explicit ProgramTest(ForOtherUser);
    // Why the program cannot run as another user here; empty when it can. Such a test skips.
    std::string other_user_unavailable() const;

    ProgramRun run(const std::string& script, ProgramOptions options = {}) const;
    // The program started in the folder `cwd` ("" for the test's own) with files handed to it on
    // its command line.
    ProgramRun run_with_files(const std::string& script, const std::vector<std::string>& files,
                              const std::string& cwd = "") const;
    // The same program, fed its script a line at a time.
    std::unique_ptr<ProgramSession> start(ProgramOptions options = {}) const;
    static std::string installed_key_file();
    std::string host(const std::string& windows_relative) const;
    bool exists(const std::string& windows_relative) const;
    // Names in a folder of the drive, sorted.
    std::vector<std::string> names_in(const std::string& relative = "") const;
    // Every file and link below the drive but the key file: relative path to content (a link's
    // target, behind "->").
    std::map<std::string, std::string> snapshot() const;

    // What an encryption of plain with the installed key file must write, byte for byte.
    static std::string encrypted(const std::string& plain, const std::string& password,
                                 std::string ext);
    static std::string sample(std::size_t n);

    ProgramOptions in_this_drive(ProgramOptions options) const;
    // The options of a run of the Windows program: its Recycle Bin is the trash's files folder,
    // unless the options choose another.
    ProgramOptions under_wine(ProgramOptions options) const;
    // The host path as the Windows program names it (on drive Z:).
    static std::string on_drive_z(const std::filesystem::path& host_path);

    TempFolder drive;
    TempFolder home;
};
