// The main dialog's template and menu as the real widgets show them: its labels and button
// texts, the mnemonics that press the buttons, both password edits masked, the minimise box,
// and the Help menu's entries in order. What is compared is what a user sees, not a copy of
// the template.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "afx/entry.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

// The whole program on the Qt backend in this (death-test child) process.
[[noreturn]] void run_program_with(const std::function<void(WidgetDriver&)>& steps) {
    // Qt reads this variable when the application object is made, so it has to be set before the
    // program runs.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run_program_in_process(steps);
}

// Null while the disclaimer is up, so a step that asks for the main dialog can tell that it is not
// ready yet.
QDialog* main_dialog() {
    // Only once the disclaimer is gone does the dialog take input.
    return WidgetDriver::box("KEZMOR Disclaimer") ? nullptr : WidgetDriver::dialog("Kezmor");
}

QString text_of(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class MainDialogWidgets : public testing::Test {
  protected:
    void SetUp() override {
        // In this style the child runs the test binary again from its start instead of going on
        // from a fork, so SetUp runs in the child too and the program there gets folders and
        // variables of its own.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // copy_file makes no folders, so KEZMOR must exist before the key file is copied into it.
        std::filesystem::create_directories(drive.path() / "KEZMOR");
        std::filesystem::copy_file(KEZMOR_KEY_FILE, drive.path() / "KEZMOR/KEZMOR.DTA");
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        // Keeps what goes to the user's data folder inside a temporary one, away from the real
        // home of whoever runs the tests.
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    }
    static void accept_disclaimer(WidgetDriver& d) {
        d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
    }
    // Presses a key with Alt on the main dialog, as a user does for a mnemonic.
    static void alt(WidgetDriver& d, Qt::Key key) {
        // Activation and key press are two steps because a window may become active only after
        // events have been handled; a key sent in the same step could come too early.
        d.add("the main dialog, to activate it", []() -> WidgetDriver::Action {
            QDialog* main = main_dialog();
            if (!main) {
                return {};
            }
            return [main] { main->activateWindow(); };
        });
        d.add("the main dialog active, for Alt and a key", [key]() -> WidgetDriver::Action {
            QDialog* main = main_dialog();
            // Mnemonics are shortcuts of the active window, so without this check the key click
            // could go by without pressing anything.
            if (!main || !main->isActiveWindow()) {
                return {};
            }
            return [main, key] { QTest::keyClick(main, key, Qt::AltModifier); };
        });
    }

    FoldersOfChildren children;  // first: made before the folders below, removed after them
    TempFolder drive;
    TempFolder home;
};

TEST_F(MainDialogWidgets, LabelsAndButtonsShowTheTemplatesTexts) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.expect("the labels' texts in order", [] {
                        QDialog* main = main_dialog();
                        QStringList texts;
                        // The texts are compared in the order findChildren gives them, not by
                        // their position on the screen; the About box's test sorts by height
                        // instead.
                        for (QLabel* label : main->findChildren<QLabel*>()) {
                            // Labels that are hidden or have no text are passed over, as a user
                            // sees nothing of them.
                            if (label->isVisible() && !label->text().isEmpty()) {
                                texts << label->text();
                            }
                        }
                        // The whole list must be equal, so one more visible label with a text
                        // fails the check as well as a missing one.
                        return texts == QStringList{text_of("Password:"),
                                                    text_of("Enter password again   ( for "
                                                            "confirmation ) :")};
                    });
                    d.expect("the buttons' texts", [] {
                        // The cast gives null when the control is missing or is no push button,
                        // and the null checks below then make the expectation false rather than
                        // crash.
                        auto* select = qobject_cast<QPushButton*>(WidgetDriver::control(1000));
                        auto* exit = qobject_cast<QPushButton*>(WidgetDriver::control(1001));
                        return select && exit && select->text() == text_of("&Select File") &&
                               exit->text() == text_of("&Exit");
                    });
                    // Esc in the password edit closes the main dialog, so that the program returns
                    // and the child can exit with 0.
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(MainDialogWidgets, AltSPressesSelectFileAndAltEPressesExit) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    alt(d, Qt::Key_S);
                    // Select File with no password says so: the button was pressed.
                    d.add("Select File's first box", []() -> WidgetDriver::Action {
                        QMessageBox* box = WidgetDriver::box("Warning");
                        // The text is checked along with the title, so another box titled Warning
                        // does not count as the answer to Alt+S.
                        if (!box || box->text() != text_of("You must first enter a password.")) {
                            return {};
                        }
                        return [box] { box->accept(); };
                    });
                    alt(d, Qt::Key_E);
                    // This step has no action to give, however often it is asked. Alt+E must end
                    // the program by itself, and no Esc follows that could end it in its place.
                    d.add("the program to end", [] { return WidgetDriver::Action(); });
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(MainDialogWidgets, BothPasswordEditsEchoTheirTextMasked) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    // Both texts have seven characters and share "secret", which lets one loop
                    // check the two edits with the same numbers.
                    d.type(1004, "secret1");
                    d.type(1005, "secret2");
                    d.expect("both edits masked", [] {
                        for (int id : {1004, 1005}) {
                            auto* edit = qobject_cast<QLineEdit*>(WidgetDriver::control(id));
                            // The edit must hold the real text while displayText, which is what
                            // gets painted, shows a mask of the same length: "secret1" has to
                            // appear as seven characters without "secret" among them.
                            if (!edit || edit->text().size() != 7 ||
                                edit->echoMode() != QLineEdit::Password ||
                                edit->displayText().size() != 7 ||
                                edit->displayText().contains(QLatin1String("secret"))) {
                                return false;
                            }
                        }
                        return true;
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(MainDialogWidgets, TheWindowHasAMinimiseBoxButNoMaximiseBox) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.expect("a minimise box and no maximise box", [] {
                        // Both flags are read from the real window, so the check fails if the
                        // minimise box is lost or a maximise box is added.
                        const Qt::WindowFlags flags = main_dialog()->windowFlags();
                        return (flags & Qt::WindowMinimizeButtonHint) &&
                               !(flags & Qt::WindowMaximizeButtonHint);
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(MainDialogWidgets, TheMenuBarHoldsHelpWithItsEntriesInOrder) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.expect("one Help menu with four entries in order", [] {
                        auto* bar = main_dialog()->findChild<QMenuBar*>();
                        if (!bar || bar->actions().size() != 1) {
                            return false;
                        }
                        QAction* help = bar->actions().front();
                        // An action without a submenu has a null menu(), which must be ruled out
                        // before the loop reads its entries.
                        if (help->text() != text_of("&Help") || !help->menu()) {
                            return false;
                        }
                        QStringList entries;
                        for (QAction* entry : help->menu()->actions()) {
                            // A separator is recorded as "-", so one anywhere in the menu would
                            // make the list differ from the four texts expected.
                            entries << (entry->isSeparator() ? text_of("-") : entry->text());
                        }
                        return entries == QStringList{text_of("Directions"),
                                                      text_of("Technical Info"), text_of("About"),
                                                      text_of("Exit")};
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

// The About box's lines from top to bottom: the name line with the build's version, the credit,
// and the two contact lines under their label.
TEST_F(MainDialogWidgets, TheAboutBoxShowsTheVersionAndTheDistributionLines) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    accept_disclaimer(d);
                    d.menu(32773);
                    // The box has to exist before the next step, which uses the dialog it finds
                    // without a null check.
                    d.wait_until("the About box",
                                 [] { return WidgetDriver::dialog("About Kezmor") != nullptr; });
                    d.expect("its lines in order", [] {
                        QDialog* about = WidgetDriver::dialog("About Kezmor");
                        std::vector<std::pair<int, QString>> lines;
                        for (QLabel* label : about->findChildren<QLabel*>()) {
                            if (label->isVisible() && !label->text().isEmpty()) {
                                // The top edge is stored beside the text, because findChildren's
                                // order need not be the order from top to bottom.
                                lines.emplace_back(label->geometry().top(), label->text());
                            }
                        }
                        // Compares heights alone. std::sort keeps no order between equal elements,
                        // so the expected list relies on the visible lines having different tops.
                        std::sort(lines.begin(), lines.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
                        QStringList texts;
                        for (const auto& line : lines) {
                            texts << line.second;
                        }
                        // KEZMOR_VERSION must be a string literal, as it is joined to the text
                        // before it at compile time.
                        return texts == QStringList{text_of("KEZMOR Version " KEZMOR_VERSION),
                                                    text_of("By the Kezmor developers"),
                                                    text_of("Distribution:"),
                                                    text_of("www.example.org/kezmor"),
                                                    text_of("kezmor@example.org")};
                    });
                    // The About box is closed first and the main dialog after it; the second Esc
                    // is what ends the program.
                    d.key(IDOK, Qt::Key_Escape);
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
