// Every text that the window shows is whole in the fonts and at the scale of the machine it runs
// on: the labels of the main dialog and of the About box, the buttons, and the boxes. The build
// runs this once for each row of its table of environments (fontconfig configurations of the
// test's own, Qt's scale factors, platform themes); the clean-root package test runs it among the
// fonts of a fresh install.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "afx/entry.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

// Sets no platform of its own: one named in the environment stays, and offscreen is only the
// fallback. There is no `after` check either, since the steps do all the judging.
[[noreturn]] void run_program_with(const std::function<void(WidgetDriver&)>& steps) {
    run_program_in_process(steps);
}

// Names a widget in a fault line, for example "OK" at 10,20 75x23. The position is relative to the
// parent, and a widget without a text property shows an empty text.
std::string describe(const QWidget* widget) {
    const QRect r = widget->geometry();
    return "\"" + widget->property("text").toString().toStdString() + "\" at " +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// What is wrong with the texts of a dialog's controls, one line each; empty when nothing is.
std::string cut_texts(const QWidget* window) {
    std::string faults;
    const auto fault = [&](const QWidget* widget, const std::string& what) {
        faults += describe(widget) + ": " + what + "\n";
    };
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Hidden labels and those without text, such as one that holds only an icon, have nothing
        // to cut off.
        if (!label->isVisible() || label->text().isEmpty()) {
            continue;
        }
        // A label's geometry is in its parent's coordinates, so the parent's own rect, which
        // starts at 0,0, is the one to compare with.
        const QRect area = label->parentWidget()->rect();
        if (!area.contains(label->geometry())) {
            fault(label, "reaches out of its dialog");
        }
        // QFontInfo tells of the font really used, not the one asked for, so a fallback to a
        // monospaced face on a machine without the wanted font shows up here.
        if (QFontInfo(label->font()).fixedPitch()) {
            fault(label,
                  "drawn in a monospaced face, " + QFontInfo(label->font()).family().toStdString());
        }
        // The height of a wrapped text depends on the width it gets, so it is asked for at the
        // label's present width. A label 32 pixels high whose text wraps to 40 is reported as
        // needing 40.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (needed > label->height()) {
            fault(label, "needs " + std::to_string(needed) + " pixels of height");
        }
        // Wrapped labels are left out, as they break their lines to fit the width.
        if (!label->wordWrap() && label->sizeHint().width() > label->width()) {
            fault(label, "needs " + std::to_string(label->sizeHint().width()) + " pixels of width");
        }
        // Only siblings share the label's coordinates, hence direct children. Rectangles that
        // merely touch do not intersect: a label at x 0, 50 wide, is clear of a neighbour at 50.
        // Two labels that overlap are reported once each.
        for (const QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != label && other->isVisible() &&
                other->geometry().intersects(label->geometry())) {
                fault(label, "covers " + describe(other));
            }
        }
    }
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        QString shown = button->text();
        // The ampersand marks the shortcut letter and is not drawn, so "&Yes" is measured as
        // "Yes".
        shown.remove(QLatin1Char('&'));
        if (button->isVisible() &&
            button->fontMetrics().horizontalAdvance(shown) > button->width()) {
            fault(button, "is narrower than its text");
        }
    }
    return faults;
}

// The window is looked up when the step runs, not when it is queued. It must be up by then,
// because cut_texts uses the pointer unchecked, so queue a wait for the window first. The faults
// go to standard error, as the step itself only yields true or false.
void expect_whole(WidgetDriver& d, const std::string& what, std::function<QWidget*()> window) {
    d.expect(what + ": every text whole", [window, what] {
        const std::string faults = cut_texts(window());
        if (!faults.empty()) {
            std::fprintf(stderr, "%s:\n%s", what.c_str(), faults.c_str());
        }
        return faults.empty();
    });
}

// The box with that caption once it is up.
void wait_for_box(WidgetDriver& d, const std::string& caption) {
    d.wait_until("the box \"" + caption + "\"", [caption] { return WidgetDriver::box(caption); });
}

// Null while the disclaimer is up, so that a wait for the main dialog cannot end before the
// disclaimer has gone.
QDialog* main_dialog() {
    return WidgetDriver::box("KEZMOR Disclaimer") ? nullptr : WidgetDriver::dialog("Kezmor");
}

class TextFit : public testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // copy_file makes no folders, so the key file's folder has to exist first.
        std::filesystem::create_directories(drive.path() / "KEZMOR");
        std::filesystem::copy_file(KEZMOR_KEY_FILE, drive.path() / "KEZMOR/KEZMOR.DTA");
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    }

    // Members are destroyed in reverse order, so this one goes last, after both folders. The child
    // process ends without running the destructors of its own fixture.
    FoldersOfChildren children;
    TempFolder drive;
    TempFolder home;
};

TEST_F(TextFit, EveryDialogAndBoxShowsItsTextsWhole) {
    EXPECT_EXIT(
        run_program_with([](WidgetDriver& d) {
            wait_for_box(d, "KEZMOR Disclaimer");
            expect_whole(d, "the disclaimer",
                         [] { return WidgetDriver::box("KEZMOR Disclaimer"); });
            d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
            d.wait_until("the main dialog", [] { return main_dialog(); });
            expect_whole(d, "the main dialog", [] { return main_dialog(); });
            // The captions are string literals, so the pointers that the queued steps capture stay
            // valid after the loop.
            for (const auto& [command, caption] :
                 {std::pair{32771, "KEZMOR Directions"},
                  std::pair{32772, "KEZMOR Technical Information"}}) {
                d.menu(command);
                wait_for_box(d, caption);
                expect_whole(d, caption, [caption] { return WidgetDriver::box(caption); });
                d.answer(caption, QMessageBox::Ok);
            }
            d.menu(32773);
            d.wait_until("the About box", [] { return WidgetDriver::dialog("About Kezmor"); });
            expect_whole(d, "the About box", [] { return WidgetDriver::dialog("About Kezmor"); });
            // Finds the button inside the About box by its object name, "1", the value of IDOK.
            // While the box or the button is missing, the step gives an empty Action.
            d.add("the About box's OK", [] {
                QDialog* about = WidgetDriver::dialog("About Kezmor");
                auto* ok = about ? about->findChild<QPushButton*>(QStringLiteral("1")) : nullptr;
                return ok ? WidgetDriver::Action([ok] { ok->click(); }) : WidgetDriver::Action();
            });
            d.click(1001);
        }),
        testing::ExitedWithCode(0), "");
}

// A Windows Yes/No box has Yes first, whatever order the desktop's own dialogs keep.
TEST_F(TextFit, YesComesBeforeNo) {
    EXPECT_EXIT(run_program_with([](WidgetDriver& d) {
                    // Needed before the next step, which uses the box without testing it for null.
                    wait_for_box(d, "KEZMOR Disclaimer");
                    d.expect("Yes left of No", [] {
                        QMessageBox* box = WidgetDriver::box("KEZMOR Disclaimer");
                        const QAbstractButton* yes = box->button(QMessageBox::Yes);
                        const QAbstractButton* no = box->button(QMessageBox::No);
                        // Global positions can be compared whatever parent each button has.
                        return yes && no &&
                               yes->mapToGlobal(QPoint()).x() < no->mapToGlobal(QPoint()).x();
                    });
                    // Declining ends the program with status 0 as well, without the main dialog
                    // being used.
                    d.answer("KEZMOR Disclaimer", QMessageBox::No);
                }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
