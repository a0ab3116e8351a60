// The window keeps no secret past its need: after a run, its memory holds neither the long
// password nor the key stream; once the user has emptied both password entries, it holds the
// password in no form either (the program's copies, Qt's strings, the entries' own buffers).
// The program runs in a child process, typed into as a user types; this process reads its
// memory while it waits. The password is in neither process until typed: the child has it only
// in a scrambled form, which it unscrambles to type and overwrites after.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/entry.h"
#include "memory_scan.h"
#include "password_edit.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

namespace fs = std::filesystem;

// "Quokka-Lantern-93-Marmalade-Violin-Zephy", the longest password (40 characters), each byte XOR
// 0x5A. Long, so that a freed copy can be told by its end: the allocator writes its own pointers
// over the first bytes of a block it takes back.
constexpr std::array<unsigned char, 40> scrambled{
    0x0b, 0x2f, 0x35, 0x31, 0x31, 0x3b, 0x77, 0x16, 0x3b, 0x34, 0x2e, 0x3f, 0x28, 0x34,
    0x77, 0x63, 0x69, 0x77, 0x17, 0x3b, 0x28, 0x37, 0x3b, 0x36, 0x3b, 0x3e, 0x3f, 0x77,
    0x0c, 0x33, 0x35, 0x36, 0x33, 0x34, 0x77, 0x00, 0x3f, 0x2a, 0x32, 0x23};

std::string unscrambled() {
    std::string text;
    for (const unsigned char c : scrambled) {
        text += static_cast<char>(c ^ 0x5A);
    }
    return text;
}

// Types the password into an edit as a user does, and overwrites the copy it was typed from.
void type_password(WidgetDriver& d, int id) {
    d.add("the password entry " + std::to_string(id), [id]() -> WidgetDriver::Action {
        auto* edit = qobject_cast<QLineEdit*>(WidgetDriver::control(id));
        if (!edit || !edit->isEnabled() || WidgetDriver::box("KEZMOR Disclaimer")) {
            return {};
        }
        return [edit] {
            QTest::mouseClick(edit, Qt::LeftButton);
            QString typed;
            typed.reserve(static_cast<qsizetype>(scrambled.size()));
            for (const unsigned char c : scrambled) {
                typed += QLatin1Char(static_cast<char>(c ^ 0x5A));
            }
            QTest::keyClicks(edit, typed);
            qtbackend::overwrite(typed);
        };
    });
}

// Empties an entry as a user does: to its end, then a backspace for each character.
void empty_entry(WidgetDriver& d, int id) {
    d.add("the entry " + std::to_string(id) + " to empty", [id]() -> WidgetDriver::Action {
        auto* edit = qobject_cast<QLineEdit*>(WidgetDriver::control(id));
        if (!edit || !edit->isEnabled()) {
            return {};
        }
        return [edit] {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            for (std::size_t i = 0; i < scrambled.size(); ++i) {
                QTest::keyClick(edit, Qt::Key_Backspace);
            }
        };
    });
}

// Tells the other process that the program waits, and waits until it has looked.
void hold_for_a_look(WidgetDriver& d, int told, int looked) {
    d.add("a look at the memory", [told, looked]() -> WidgetDriver::Action {
        return [told, looked] {
            char byte = 'w';
            if (::write(told, &byte, 1) != 1 || ::read(looked, &byte, 1) != 1) {
                _exit(95);
            }
        };
    });
}

class WindowSecrets : public testing::Test {
  protected:
    void SetUp() override {
        if (memory_too_large_to_scan) {
            GTEST_SKIP() << "a sanitizer's shadow memory is too large to scan";
        }
        if (geteuid() != 0) {
            GTEST_SKIP() << "reading another process's memory needs root";
        }
        fs::create_directories(drive.path() / "KEZMOR");
        fs::copy_file(KEZMOR_KEY_FILE, drive.path() / "KEZMOR/KEZMOR.DTA");
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        files.write("Plan.txt", std::string(70000, 'p'));
    }

    // The program, in the child, with a look at its memory after the run and after the entries
    // are emptied.
    [[noreturn]] void run_child(int told, int looked) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        run_program_in_process([&](WidgetDriver& d) {
            d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
            type_password(d, 1004);
            type_password(d, 1005);
            d.click(1000);
            d.choose((files.path() / "Plan.txt").string());
            d.answer("Action", QMessageBox::Yes);
            d.answer("kezmor", QMessageBox::Ok);
            d.wait_until("the run's end", [] {
                return !WidgetDriver::box("kezmor") && WidgetDriver::control(1000) &&
                       WidgetDriver::control(1000)->isEnabled();
            });
            hold_for_a_look(d, told, looked);
            empty_entry(d, 1004);
            empty_entry(d, 1005);
            hold_for_a_look(d, told, looked);
            d.key(1004, Qt::Key_Escape);
        });
    }

    static std::vector<Secret> made_from_password(const std::string& password) {
        std::ifstream in(KEZMOR_KEY_FILE, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        return ::made_from_password(password, read.str());
    }

    FoldersOfChildren children;
    TempFolder drive;
    TempFolder home;
    TempFolder files;
};

TEST_F(WindowSecrets, ARunAndEmptiedEntriesLeaveNoSecretInTheWindowsMemory) {
    int told[2];
    int looked[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(looked), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        run_child(told[1], looked[0]);
    }
    ::close(told[1]);
    ::close(looked[0]);
    // Made only now, in this process alone.
    const std::string password = unscrambled();
    std::vector<Secret> all = made_from_password(password);
    const std::vector<Secret> after_run = all;
    all.push_back({"the password", password});
    all.push_back({"the password's end", password.substr(24)});
    all.push_back({"the password's end in UTF-16", utf16le(password.substr(24))});
    for (const std::vector<Secret>* secrets :
         {&after_run, static_cast<const std::vector<Secret>*>(&all)}) {
        char byte = 0;
        ASSERT_EQ(::read(told[0], &byte, 1), 1) << "the window never came to wait";
        std::string why;
        const auto found = secrets_in_memory(child, *secrets, why);
        ASSERT_TRUE(found) << why;
        EXPECT_EQ(*found, std::vector<std::string>{})
            << (secrets == &after_run ? "after the run" : "after the entries were emptied");
        ASSERT_EQ(::write(looked[1], &byte, 1), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(files.path() / "PLAN.TX!"));
}

}  // namespace
