// The program in its real Qt widgets (offscreen): typed into, clicked and answered as a user would.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <functional>

#include "afx/entry.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

// The whole program on the Qt backend in this (death-test child) process; 95 where `verify`
// finds what the program left wrong.
[[noreturn]] void run_program_with(
    const std::function<void(WidgetDriver&)>& steps,
    const std::function<bool()>& verify = [] { return true; }) {
    // Overwrites a platform set outside. The shared runner sets the variable only where it is
    // unset, so this value stands.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // An empty string means that nothing is wrong; any text is printed and makes the exit status
    // 99.
    run_program_in_process(steps, [&verify] {
        return verify() ? std::string() : std::string("what the run left is not as expected\n");
    });
}

// Gives each test its own drive C:, with the key file in place, and its own home folder. The
// program finds them through the environment, so SetUp must set it before a test starts the
// program.
class QtWindow : public testing::Test {
  protected:
    void SetUp() override {
        // In this style the child runs the test binary anew, SetUp included. The steps and the
        // checks after them therefore see the child's own folders, not the parent's.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        drive.write("KEZMOR/KEZMOR.DTA", key_file());
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        // Trashed files land below this folder, where a test can look for them and the user's own
        // trash stays out of it.
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    }
    // TempFolder reads by a name inside itself, so the key file is copied into a scratch folder
    // first. The bytes are returned before that folder goes.
    static std::string key_file() {
        TempFolder reader;
        std::filesystem::copy_file(KEZMOR_KEY_FILE, reader.path() / "key");
        return reader.read("key");
    }
    // Has to be the first step of a run: the disclaimer comes up before the main dialog can be
    // used.
    static void accept_disclaimer(WidgetDriver& d) {
        d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
    }

    FoldersOfChildren children;  // first: made before the folders below, removed after them
    TempFolder drive;
    TempFolder home;
};

// One file makes the round trip: Letter.txt is encrypted to LETTER.TX!, which is then decrypted to
// LETTER.txt.
TEST_F(QtWindow, EncryptAndDecryptThroughTheWidgets) {
    const std::string plain = "A letter that nobody else should read.\n";
    const auto file = drive.write("Docs/Letter.txt", plain);
    const std::string folder = file.parent_path().string();
    EXPECT_EXIT(run_program_with(
                    [&](WidgetDriver& d) {
                        accept_disclaimer(d);
                        d.type(1004, "secret1");
                        d.type(1005, "secret1");
                        d.click(1000);
                        d.choose(file.string());
                        d.answer("Action", QMessageBox::Yes);
                        d.answer("kezmor", QMessageBox::Ok);
                        // The second round types nothing: it works with the passwords entered for
                        // the first.
                        d.click(1000);
                        d.choose(folder + "/LETTER.TX!");
                        d.answer("Action", QMessageBox::Yes);
                        d.answer("kezmor", QMessageBox::Ok);
                        d.key(1004, Qt::Key_Escape);
                    },
                    [&] {
                        // Host names differ by letter case, so LETTER.txt must hold the text while
                        // Letter.txt is gone. The encrypted file must have moved to the trash.
                        return drive.read("Docs/LETTER.txt") == plain &&
                               !std::filesystem::exists(file) &&
                               std::filesystem::exists(home.path() / "data/Trash/files/LETTER.TX!");
                    }),
                testing::ExitedWithCode(0), "");
}

// Types text with characters outside ASCII, which QTest's key clicks cannot: one key event a
// character, as a keyboard layout that has them sends.
void type_text(WidgetDriver& d, int id, const QString& typed) {
    // The step yields an empty Action while the entry is absent, disabled or behind the
    // disclaimer, so no key is sent too early. The id and the text are captured by value because
    // the step runs after this function has returned.
    d.add("an edit " + std::to_string(id), [id, typed] {
        auto* edit = qobject_cast<QLineEdit*>(WidgetDriver::control(id));
        if (!edit || !edit->isEnabled() || WidgetDriver::box("KEZMOR Disclaimer")) {
            return WidgetDriver::Action();
        }
        return WidgetDriver::Action([edit, typed] {
            edit->setFocus();
            for (const QChar c : typed) {
                // The line edit inserts the event's text, so the key code can stay unknown. Each
                // QChar gets its own press and release: the 12 of "café au lait" make 24 events.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &release);
            }
        });
    });
}

// The password entries give the program Windows-1252 bytes, as the Windows program's do: a golden
// file encrypted with "café au lait" decrypts with that password typed here.
TEST_F(QtWindow, APasswordOutsideAsciiIsTheWindowsProgramsPassword) {
    const auto read_whole = [](const std::string& path) {
        TempFolder reader;
        std::filesystem::copy_file(path, reader.path() / "copy");
        return reader.read("copy");
    };
    const auto read_golden = [&](const std::string& name) {
        return read_whole(std::string(KEZMOR_GOLDEN_DIR) + "/" + name);
    };
    const std::string plain = read_golden("INDEX.HTML");
    // An empty golden text would also match an empty result, so the test stops here instead of
    // passing on it.
    ASSERT_FALSE(plain.empty());
    // The golden file belongs to the project's key file. With other key data installed, a failed
    // decryption would say nothing about the password.
    if (key_file() != read_whole(KEZMOR_PROJECT_KEY_FILE)) {
        GTEST_SKIP() << "this build installs another key file than data/KEZMOR.DTA";
    }
    const auto file = drive.write("G/INDEX.HTML!", read_golden("INDEX.HTML!"));
    EXPECT_EXIT(run_program_with(
                    [&](WidgetDriver& d) {
                        accept_disclaimer(d);
                        // In Windows-1252 the é is the single byte E9, which makes a password of
                        // 12 bytes. As UTF-8 it would be C3 A9, 13 bytes in all, and the file
                        // would not decrypt.
                        type_text(d, 1004, QStringLiteral("caf\u00E9 au lait"));
                        type_text(d, 1005, QStringLiteral("caf\u00E9 au lait"));
                        d.click(1000);
                        d.choose(file.string());
                        d.answer("Action", QMessageBox::Yes);
                        d.answer("kezmor", QMessageBox::Ok);
                        d.key(1004, Qt::Key_Escape);
                    },
                    [&] { return drive.read("G/INDEX.HTML") == plain; }),
                testing::ExitedWithCode(0), "");
}

TEST_F(QtWindow, EnterAndEscInAnEditEndTheDialogAndEnterOnAButtonPressesIt) {
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        EXPECT_EXIT(run_program_with([&](WidgetDriver& d) {
                        accept_disclaimer(d);
                        // Three characters in one entry are too few for button 1000, so a clean
                        // end shows that the key closed the dialog and did not start an
                        // encryption.
                        d.type(1005, "abc");
                        d.key(1005, key);
                    }),
                    testing::ExitedWithCode(0), "");
    }
    // Enter on Exit presses it: the process ends by exit(0) before the driver is done.
    EXPECT_EXIT(run_program_with([&](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.key(1001, Qt::Key_Return);
                    // Can never hold, so the driver stays unfinished. Were run_application to
                    // return normally, the status would be 98; a 0 can only come from the program
                    // ending the process itself.
                    d.expect("the program to have ended", [] { return false; });
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(QtWindow, PasswordRulesShowTheirBoxAndClearTheEntries) {
    EXPECT_EXIT(run_program_with([&](WidgetDriver& d) {
                    accept_disclaimer(d);
                    // Five characters, one below the minimum, and the same in both entries, so
                    // that only the length can be at fault.
                    d.type(1004, "short");
                    d.type(1005, "short");
                    d.click(1000);
                    // Has to come before the answer, which closes the box. The lookup gives null
                    // while no such box is up, hence the test of the pointer before its text is
                    // read.
                    d.expect("the box's text", [] {
                        QMessageBox* box = WidgetDriver::box("Warning");
                        return box &&
                               box->text() ==
                                   "Your password must be at least six characters long." &&
                               box->icon() == QMessageBox::Warning;
                    });
                    d.answer("Warning", QMessageBox::Ok);
                    // Only after OK are the entries looked at. The first must also still hide what
                    // is typed into it.
                    d.expect("both entries empty", [] {
                        auto* first = qobject_cast<QLineEdit*>(WidgetDriver::control(1004));
                        auto* second = qobject_cast<QLineEdit*>(WidgetDriver::control(1005));
                        return first && second && first->text().isEmpty() &&
                               second->text().isEmpty() && first->echoMode() == QLineEdit::Password;
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

// Opens the box by both routes and closes it in two ways, with OK the first time and Esc the
// second, then leaves through Exit.
TEST_F(QtWindow, TheAboutBoxFromTheHelpMenuAndFromTheSystemMenu) {
    EXPECT_EXIT(run_program_with([&](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.menu(32773);
                    d.expect("the About box",
                             [] { return WidgetDriver::dialog("About Kezmor") != nullptr; });
                    d.click(IDOK);
                    d.system_menu("&About kezmor...");
                    d.expect("the About box again",
                             [] { return WidgetDriver::dialog("About Kezmor") != nullptr; });
                    d.key(IDOK, Qt::Key_Escape);
                    d.menu(32771);
                    d.answer("KEZMOR Directions", QMessageBox::Ok);
                    d.click(1001);
                    // Never true, as in the Enter test above: status 0 proves that Exit itself
                    // ended the process.
                    d.expect("the program to have ended", [] { return false; });
                }),
                testing::ExitedWithCode(0), "");
}

// The two names are separate files on the host but one name under Windows rules, so a Windows path
// could not tell which of them was meant.
TEST_F(QtWindow, TheFileDialogRefusesANameThatDiffersFromAnotherOnlyInLetterCase) {
    const auto odd = drive.write("Docs/twin.txt", "x");
    drive.write("Docs/TWIN.TXT", "y");
    EXPECT_EXIT(run_program_with(
                    [&](WidgetDriver& d) {
                        accept_disclaimer(d);
                        d.type(1004, "secret1");
                        d.type(1005, "secret1");
                        d.click(1000);
                        d.choose(odd.string());
                        d.expect("the refusal", [] {
                            QMessageBox* box = WidgetDriver::box("Select File");
                            return box && box->text().contains("cannot be chosen");
                        });
                        d.answer("Select File", QMessageBox::Ok);
                        // The refusal leaves the file dialog open, so it has to be cancelled
                        // before Esc can reach the main dialog.
                        d.cancel_file_dialog();
                        d.key(1004, Qt::Key_Escape);
                    },
                    [&] {
                        // Both files must still hold their own single letter, which shows that
                        // neither was encrypted or replaced.
                        return drive.read("Docs/twin.txt") == "x" &&
                               drive.read("Docs/TWIN.TXT") == "y";
                    }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
