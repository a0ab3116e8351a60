#pragma once
// A drive C: of the test's own (KEZMOR_DRIVE_C points at it), holding the installed key file.

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

class DriveCTest : public testing::Test {
  protected:
    DriveCTest() = default;
    // With the drive where another user can reach it (see other_user.h), when there is such a
    // place.
    struct ForOtherUser {};
    explicit DriveCTest(ForOtherUser);

    void SetUp() override;
    void TearDown() override;

    // The host path of a Windows path below C:\ given with backslashes ("DOCS\\A.TXT").
    std::string host(const std::string& windows_relative) const;
    static std::string installed_key_file();

    TempFolder drive;
};
