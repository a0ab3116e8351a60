#pragma once
// A drive C: of the test's own (KEZMOR_DRIVE_C points at it), holding the installed key file. On
// Windows, where drives are not mapped, it is the real C: of a Wine prefix that the test has to
// itself (scripts/wine-run); elsewhere the test is skipped, so no user's key file is touched.

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

#ifdef _WIN32
// C:\ itself, which goes away with the test's Wine prefix.
class PrivateDriveC {
  public:
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

  private:
    std::filesystem::path path_ = "C:\\";
};
#endif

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

#ifdef _WIN32
    PrivateDriveC drive;
#else
    TempFolder drive;
#endif
};
