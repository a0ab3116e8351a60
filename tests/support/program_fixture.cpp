/*
 * Gives a test its own drive and home folder, runs the program on them, and offers helpers to
 * inspect the result. The constructor puts the key file on the drive; run, run_with_files and
 * start then choose between the Linux program and the Windows one under Wine, by windows_program,
 * and point the chosen one at these folders. Afterwards snapshot, names_in and exists show what
 * the drive holds, and encrypted computes independently what an encrypted file must contain.
 */
#include "program_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "other_user.h"
#include "reference_kernels.h"

ProgramTest::ProgramTest() {
    drive.write("KEZMOR/KEZMOR.DTA", installed_key_file());
}

// When no folder lets the other user in, the ordinary temporary folder is used so that
// construction still succeeds; other_user_unavailable then reports the problem and the test can
// skip.
ProgramTest::ProgramTest(ForOtherUser)
    : drive(folder_for_other_user().value_or(std::filesystem::temp_directory_path())),
      home(folder_for_other_user().value_or(std::filesystem::temp_directory_path())) {
    drive.write("KEZMOR/KEZMOR.DTA", installed_key_file());
}

std::string ProgramTest::other_user_unavailable() const {
    if (geteuid() != 0) {
        return "";  // the tests run as an ordinary user already
    }
    if (!others_can_enter(drive.path().parent_path())) {
        return "no folder here lets another user in (TMPDIR, /tmp, /var/tmp)";
    }
    std::string why_not;
    return scripted_program_for_other_user(why_not) ? "" : why_not;
}

namespace {

std::string program_for(const ProgramOptions& options) {
    if (options.run_as_uid >= 0 && geteuid() == 0) {
        std::string why_not;
        if (const auto copy = scripted_program_for_other_user(why_not)) {
            return copy->string();
        }
    }
    // Also reached when no copy could be made: the reason is dropped here, so a test must ask
    // other_user_unavailable beforehand.
    return bin_dir() + "/kezmor-scripted";
}

}  // namespace

// These three values replace whatever the test put in the options, so a run cannot be pointed at
// another drive or home through them.
ProgramOptions ProgramTest::in_this_drive(ProgramOptions options) const {
    options.env["KEZMOR_DRIVE_C"] = drive.path().string();
    options.env["XDG_DATA_HOME"] = (home.path() / "data").string();
    options.env["HOME"] = home.path().string();
    return options;
}

ProgramOptions ProgramTest::under_wine(ProgramOptions options) const {
    // An entry that is present but empty counts as the test's choice too, and is left alone.
    if (!options.env.count("KEZMOR_RECYCLE_BIN")) {
        const auto bin = home.path() / "data" / "Trash" / "files";
        std::filesystem::create_directories(bin);
        options.env["KEZMOR_RECYCLE_BIN"] = on_drive_z(bin);
    }
    return options;
}

// Expects an absolute path, since Wine's Z: stands for the host's root: "/tmp/a" becomes
// "Z:\tmp\a".
std::string ProgramTest::on_drive_z(const std::filesystem::path& host_path) {
    std::string path = "Z:" + host_path.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

const char* naming_name(Naming naming) {
    switch (naming) {
        case Naming::linux_bytes:
            return "Linux";
        case Naming::windows_1252:
            return "Windows1252";
        case Naming::windows_932:
            return "Windows932";
    }
    return "?";
}

bool ProgramTest::names_here(Naming naming) {
    // True when both sides agree: linux_bytes with no Windows program set, or a Windows naming
    // with one set.
    return (naming == Naming::linux_bytes) == (windows_program() == nullptr);
}

ProgramOptions ProgramTest::names(Naming naming, ProgramOptions options) {
    if (naming == Naming::linux_bytes) {
        return options;
    }
    options.env["LC_ALL"] = naming == Naming::windows_932 ? "ja_JP.UTF-8" : "en_US.UTF-8";
    // Wine takes the code page from LC_ALL's name alone, but its file names are UTF-8 only where
    // the host has that locale: scripts/build-windows makes both in a folder of the build's own.
    const char* locales = std::getenv("KEZMOR_WINE_LOCALES");
    if (locales && *locales) {
        options.env["LOCPATH"] = locales;
    } else {
        // Records a failure without stopping: the options are still returned, with LC_ALL set but
        // no LOCPATH.
        ADD_FAILURE() << "KEZMOR_WINE_LOCALES names no folder of locales (en_US.UTF-8 and "
                         "ja_JP.UTF-8, as scripts/build-windows makes them)";
    }
    return options;
}

const char* ProgramTest::windows_program() {
    const char* program = std::getenv("KEZMOR_WINDOWS_PROGRAM");
    // A variable set to an empty string counts as unset, which selects the Linux program.
    return program && *program ? program : nullptr;
}

ProgramRun ProgramTest::run(const std::string& script, ProgramOptions options) const {
    if (const char* windows = windows_program()) {
        // Windows maps no drives: the drive is the real C: of a Wine prefix of the run's own.
        return run_program(std::string(KEZMOR_SOURCE_DIR) + "/scripts/wine-run",
                           {"--drive-c", drive.path().string(), windows, "-"}, script,
                           under_wine(std::move(options)));
    }
    // The program is chosen in a statement of its own because the options are moved from in the
    // next one, and the order in which arguments are evaluated is not fixed.
    const std::string program = program_for(options);
    return run_program(program, {"-"}, script, in_this_drive(std::move(options)));
}

ProgramRun ProgramTest::run_with_files(const std::string& script,
                                       const std::vector<std::string>& files,
                                       const std::string& cwd) const {
    std::vector<std::string> args;
    std::string program;
    ProgramOptions options;
    if (const char* windows = windows_program()) {
        program = std::string(KEZMOR_SOURCE_DIR) + "/scripts/wine-run";
        args = {"--drive-c", drive.path().string(), windows};
        options = under_wine(options);
    } else {
        program = program_for(options);
        options = in_this_drive(options);
    }
    // Both branches share this tail. For files a and b the Linux program gets "-", "--", "a", "b";
    // under Wine the same follows the drive and the program's path.
    args.insert(args.end(), {"-", "--"});
    args.insert(args.end(), files.begin(), files.end());
    return run_program_in(cwd, program, args, script, options);
}

std::unique_ptr<ProgramSession> ProgramTest::start(ProgramOptions options) const {
    if (const char* windows = windows_program()) {
        return std::make_unique<ProgramSession>(
            std::string(KEZMOR_SOURCE_DIR) + "/scripts/wine-run",
            std::vector<std::string>{"--drive-c", drive.path().string(), windows, "-"},
            under_wine(std::move(options)));
    }
    // Chosen before the options are moved from, as in run.
    const std::string program = program_for(options);
    return std::make_unique<ProgramSession>(program, std::vector<std::string>{"-"},
                                            in_this_drive(std::move(options)));
}

// The password goes into the script as it is, so it must hold no line break: the rest would become
// a script line of its own.
std::string ProgramTest::started(const std::string& password) {
    return "answer yes\ntype 1004 " + password + "\ntype 1005 " + password + "\n";
}

std::string ProgramTest::installed_key_file() {
    std::ifstream in(KEZMOR_KEY_FILE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The path must not start with a separator: joining an absolute path would discard the drive's
// folder and lead outside it.
std::string ProgramTest::host(const std::string& windows_relative) const {
    std::string relative = windows_relative;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return (drive.path() / relative).string();
}

bool ProgramTest::exists(const std::string& windows_relative) const {
    std::error_code ignored;
    // Looks at the link itself, so a link whose target is gone still counts as existing.
    return std::filesystem::exists(
        std::filesystem::symlink_status(host(windows_relative), ignored));
}

std::vector<std::string> ProgramTest::names_in(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.path() / relative)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets a test compare the list with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> ProgramTest::snapshot() const {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(drive.path());
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = std::filesystem::relative(it->path(), drive.path()).string();
        // Tests the start of the relative path, so the KEZMOR folder and its contents are left
        // out, and so is any other top-level name with that beginning, such as KEZMOR.TXT.
        if (relative.rfind("KEZMOR", 0) == 0) {
            continue;
        }
        // Links come first because is_regular_file follows them: a link to a file would otherwise
        // be recorded with its target's content.
        if (it->is_symlink()) {
            files[relative] = "->" + std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            files[relative] = drive.read(relative);
        } else {
            files[relative + "/"] = "";
        }
    }
    return files;
}

std::string ProgramTest::encrypted(const std::string& plain, const std::string& password,
                                   std::string ext) {
    const std::string key = installed_key_file();
    std::string body = plain;
    for (std::size_t k = 0; k < body.size(); ++k) {
        // Key and password both start over every 1000 bytes. With a 7-character password, byte 999
        // uses character 5 (999 % 7), and byte 1000 uses character 0 again, not 6. The key must
        // therefore cover the first 1000 bytes, or the body's length if shorter.
        const std::size_t n = k % 1000;
        body[k] = static_cast<char>(body[k] ^ password[n % password.size()] ^ key[n]);
    }
    char signature[5];
    // The checksum runs over the encrypted body, then continues over the password with that result
    // as its start. It is written as four lowercase hex digits, zero-padded (0x1f gives "001f");
    // the fifth byte is the terminator.
    std::snprintf(signature, sizeof signature, "%04x",
                  reference_crc16(password, reference_crc16(body)));
    // Pads a short extension with zero bytes and cuts a long one, so the header's length stays
    // fixed: 6 + 3 + 1 + 4 + 6 = 20 bytes before the body. The zeros are built with explicit
    // counts because a literal "\0" would add nothing.
    ext.resize(3, '\0');
    return std::string("~TARV\x1A", 6) + ext + std::string(1, '\0') + signature +
           std::string(6, '\0') + body;
}

std::string ProgramTest::sample(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // Repeatable content: i * 13 alone would repeat every 256 bytes, and i / 997 shifts the
        // pattern by one after each 997 bytes. Byte 1 is 13; byte 997 is 12961 + 1, whose low byte
        // is 162.
        bytes[i] = static_cast<char>((i * 13 + i / 997) & 0xFF);
    }
    return bytes;
}
