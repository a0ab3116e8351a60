// A whole encryption and decryption in the window, as a desktop user makes them, leave nothing in
// a fresh home but what the trash holds: no settings of the file dialog, no history of the folders
// chosen.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "afx/entry.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void run_program_with(const std::function<void(WidgetDriver&)>& steps,
                                   const std::function<std::string()>& after) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run_program_in_process(steps, after);
}

class FreshHome : public testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        fs::create_directories(drive.path() / "KEZMOR");
        fs::copy_file(KEZMOR_KEY_FILE, drive.path() / "KEZMOR/KEZMOR.DTA");
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        // Everything a desktop keeps per user goes below the home, as where nothing says else.
        setenv("HOME", home.path().c_str(), 1);
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            unsetenv(variable);
        }
    }

    // Every file and link below the home, but the trash's.
    std::vector<std::string> kept_in_home() const {
        std::vector<std::string> kept;
        const fs::path trash = home.path() / ".local/share/Trash";
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            const fs::path& path = entry.path();
            const bool in_trash = path.string().rfind(trash.string(), 0) == 0;
            if (!in_trash && !entry.is_directory()) {
                kept.push_back(fs::relative(path, home.path()).string());
            }
        }
        return kept;
    }

    FoldersOfChildren children;
    TempFolder drive;
    TempFolder home;
    TempFolder files;
};

TEST_F(FreshHome, AWholeRunInTheWindowLeavesNothingButTheTrash) {
    EXPECT_EXIT(run_program_with(
                    [this](WidgetDriver& d) {
                        files.write("Plan.txt", "A plan of some length.\n");
                        d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                        d.type(1004, "Secret-42");
                        d.type(1005, "Secret-42");
                        for (const char* chosen : {"Plan.txt", "PLAN.TX!"}) {
                            d.click(1000);
                            d.choose((files.path() / chosen).string());
                            d.answer("Action", QMessageBox::Yes);
                            d.answer("kezmor", QMessageBox::Ok);
                        }
                        // Esc ends the dialog and returns from the program (Exit would end the
                        // process there and then, before the check).
                        d.key(1004, Qt::Key_Escape);
                    },
                    [this] {
                        std::string wrong;
                        if (!fs::exists(files.path() / "PLAN.txt")) {
                            wrong += "no decrypted file\n";
                        }
                        if (!fs::exists(home.path() / ".local/share/Trash/files/PLAN.TX!")) {
                            wrong += "the encrypted file is not in the home's trash\n";
                        }
                        for (const std::string& kept : kept_in_home()) {
                            wrong += "kept in the home: " + kept + "\n";
                        }
                        return wrong;
                    }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
