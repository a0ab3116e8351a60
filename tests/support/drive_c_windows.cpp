#include <cstdlib>
#include <fstream>
#include <sstream>

#include "drive_c.h"

std::filesystem::path PrivateDriveC::write(const std::string& relative,
                                           const std::string& content) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    return target;
}

std::string PrivateDriveC::read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void DriveCTest::SetUp() {
    // Set by scripts/wine-run when drive C: is a fresh folder of the run's own.
    const char* private_drive = std::getenv("KEZMOR_PRIVATE_DRIVE_C");
    if (!private_drive || std::string(private_drive) != "1") {
        GTEST_SKIP() << "drive C: is not the test's own (run it through scripts/wine-run)";
    }
    drive.write("KEZMOR/KEZMOR.DTA", installed_key_file());
}

void DriveCTest::TearDown() {}

std::string DriveCTest::host(const std::string& windows_relative) const {
    return (drive.path() / windows_relative).string();
}

std::string DriveCTest::installed_key_file() {
    std::ifstream in(KEZMOR_KEY_FILE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
