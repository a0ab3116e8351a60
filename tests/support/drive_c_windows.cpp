#include <windows.h>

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

// A file that a run holds lets in only readers that let it write and delete: share everything.
std::string PrivateDriveC::read(const std::string& relative) const {
    HANDLE handle = CreateFileW((path_ / relative).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    std::string content;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(handle, block, sizeof block, &got, nullptr) && got > 0) {
        content.append(block, got);
    }
    CloseHandle(handle);
    return content;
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
