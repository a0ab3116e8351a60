#include "drive_c.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "other_user.h"

DriveCTest::DriveCTest(ForOtherUser)
    : drive(folder_for_other_user().value_or(std::filesystem::temp_directory_path())) {}

void DriveCTest::SetUp() {
    setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
    drive.write("KEZMOR/KEZMOR.DTA", installed_key_file());
}

void DriveCTest::TearDown() {
    unsetenv("KEZMOR_DRIVE_C");
}

std::string DriveCTest::host(const std::string& windows_relative) const {
    std::string relative = windows_relative;
    for (char& c : relative) {
        c = c == '\\' ? '/' : c;
    }
    return (drive.path() / relative).string();
}

std::string DriveCTest::installed_key_file() {
    std::ifstream in(KEZMOR_KEY_FILE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
