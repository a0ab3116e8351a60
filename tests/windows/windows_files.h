#pragma once
// A fresh folder under the user's temporary folder for one test, removed afterwards. Paths are
// given to the platform layer as the program gives them: bytes of the ANSI code page, with
// backslashes.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

class WindowsFiles : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return folder + "\\" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Opens the file by name as another program would, for the access asked, sharing everything.
    bool others_can_open(const std::string& name, DWORD access) const;

    std::string folder;

  private:
    std::wstring folder_;
};
