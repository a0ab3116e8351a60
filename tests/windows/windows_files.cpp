/*
 * Gives each test its own directory and small file helpers that work on names inside it. SetUp
 * creates the directory and keeps its path twice: the wide form serves creation and clean-up, the
 * narrow form is what path() joins names to. The helpers therefore depend on SetUp having
 * succeeded.
 */
#include "windows_files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

void WindowsFiles::SetUp() {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    std::random_device entropy;
    folder_ = std::wstring(temp) + L"kezmor-test-" + std::to_wstring(entropy());
    // Creation fails if the name is already taken, so a test can't start in a used folder.
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    char ansi[MAX_PATH * 2];
    // Length -1 converts the terminating null too, so the buffer can be assigned as a C string.
    ASSERT_GT(
        WideCharToMultiByte(CP_ACP, 0, folder_.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr),
        0);
    folder = ansi;
}

void WindowsFiles::TearDown() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored)) {
        // A read-only file would resist deletion, so attributes are reset before the tree is
        // removed.
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
}

void WindowsFiles::write(const std::string& name, const std::string& content) const {
    // Binary mode keeps "\n" as one byte, and the temporary stream closes the file before the
    // method returns.
    std::ofstream(path(name), std::ios::binary) << content;
}

// Shares everything: a held file lets in only readers that let its holder write and delete.
std::string WindowsFiles::read(const std::string& name) const {
    HANDLE handle = CreateFileA(path(name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return "(cannot be read)";
    }
    std::string content;
    char block[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which ends the loop.
    while (ReadFile(handle, block, sizeof block, &got, nullptr) && got > 0) {
        content.append(block, got);
    }
    CloseHandle(handle);
    return content;
}

bool WindowsFiles::exists(const std::string& name) const {
    return GetFileAttributesA(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WindowsFiles::others_can_open(const std::string& name, DWORD access) const {
    HANDLE handle = CreateFileA(path(name).c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(handle);
    return true;
}
