// The window as a desktop user meets it, on the real widgets (offscreen): the open-file dialog
// read as the Windows one, the boxes, the labels and their names, and a run that takes no input.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "afx/entry.h"
#include "backend/command_line_files.h"
#include "paths/drives.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "test_name.h"
#include "widget_driver.h"

namespace {

// The Qt backend, with a look at the moment the wait cursor comes on: the run has started and
// does not hand control back until it ends.
class WatchedBackend : public qtbackend::QtBackend {
  public:
    // Called inside set_wait_cursor(true), on the program's own call stack, so the program stands
    // still until the hook returns. What the hook sends to the widgets is met in the very state
    // that the run has put them in. Left empty, it is skipped.
    std::function<void()> when_busy;
    // Called with the exit status before QtBackend::on_exit, so a hook can end the process with a
    // status of its own first. run_program sets one, and a test's steps may put another in its
    // place, as they run later.
    std::function<void(int)> at_exit;
    std::vector<std::string> chosen;  // what each open-file dialog returned, "" when cancelled

    std::optional<std::string> open_file(const platform::OpenFileRequest& request) override {
        // The result is noted only once the base has returned, so while a dialog is still open it
        // has no entry yet. A cancelled dialog leaves an entry too: after one cancel and one
        // choice the list holds "" and then the path.
        std::optional<std::string> result = QtBackend::open_file(request);
        chosen.push_back(result.value_or(""));
        return result;
    }

    void set_wait_cursor(bool on) override {
        // The base goes first, so the hook sees the widgets as the backend leaves them for the
        // run. Switching the cursor off never calls the hook, which lets a test count how many
        // times a run began.
        QtBackend::set_wait_cursor(on);
        if (on && when_busy) {
            when_busy();
        }
    }
    void on_exit(int status, crt::ExitHow how) override {
        // Calling an empty std::function throws, hence the test before the call here and in
        // set_wait_cursor. When the hook returns, the exit goes on as the base has it.
        if (at_exit) {
            at_exit(status);
        }
        QtBackend::on_exit(status, how);
    }
};

// Runs the whole program in this (death test's) child with the driver's steps; the child ends with
// the program's status when every step ran and `verify` holds, 98 when steps were left, 95 when
// `verify` failed, 93 when the process ended while steps were left.
[[noreturn]] void run_program(
    const std::function<void(WidgetDriver&, WatchedBackend&)>& steps,
    const std::function<bool()>& verify = [] { return true; }) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. With "offscreen" the widgets are real but no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so they are
    // static and not temporaries.
    static int argc = 1;
    static char name[] = "kezmor";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    WatchedBackend backend;
    // One object plays both parts: the program asks it for its windows as backend, and reports its
    // exit to it as observer. Both have to be in place before run_application, or the program
    // would start without them.
    platform::set_backend(&backend);
    crt::set_observer(&backend);
    platform::set_module_path(winpath::executable_dir() + "/kezmor");
    WidgetDriver driver;
    // Reached when the program ends the process itself instead of returning from run_application.
    // With steps left the child ends here with 93, so a program that quits early with status 0
    // cannot pass as a success. stderr and stdout are flushed first because _exit does not do it.
    backend.at_exit = [&driver](int) {
        if (!driver.finished()) {
            std::fflush(nullptr);
            _exit(93);
        }
    };
    // The steps are laid down before the application runs, so no window exists yet. Whatever needs
    // a widget has to look it up inside the step's own function, not while the steps are being
    // listed. Code placed directly in the lambda, such as setting a style, takes effect before the
    // program starts.
    steps(driver, backend);
    driver.start();
    const int status = platform::run_application();
    std::fflush(nullptr);
    // Looked at before `verify`, so a run that returned with steps left reports 98 even when
    // `verify` would fail as well.
    if (!driver.finished()) {
        _exit(98);
    }
    // _exit leaves without running destructors or exit handlers, so the backend, the application
    // and the fixture of this child are not torn down here. The program's status is passed on only
    // when `verify` holds.
    _exit(verify() ? status : 95);
}

// A style that puts icons on the buttons of dialog button boxes, as some desktops' themes do: a
// button the program leaves alone shows one.
class ButtonIconsStyle : public QProxyStyle {
  public:
    // The base style is named outright, so the widgets are drawn and measured alike whatever style
    // the desktop of the machine has. QProxyStyle takes ownership of the style given to it.
    ButtonIconsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only this hint is overridden; all others go to Fusion, so the boxes differ from plain
        // ones in their icons alone.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    // Every standard icon is a filled 16 by 16 pixmap and so never null, even on a machine without
    // an icon theme. That makes a null icon on a button a sign that the program removed it.
    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    }
};

// False for an empty list: a box whose buttons were not found must not pass as one whose buttons
// have no icons.
bool without_icons(const QList<QAbstractButton*>& buttons) {
    for (QAbstractButton* button : buttons) {
        if (!button->icon().isNull()) {
            return false;
        }
    }
    return !buttons.isEmpty();
}

// Looks only at visible top-level widgets, because a dialog that was closed can stay in Qt's list
// until it is deleted. Null means no dialog is open. Steps call it afresh instead of keeping the
// pointer, as each Select File may bring another dialog.
QFileDialog* file_dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* files = qobject_cast<QFileDialog*>(widget); files && files->isVisible()) {
            return files;
        }
    }
    return nullptr;
}

// A host path as the report shows it: on drive Z:, upper-cased, with backslashes.
std::string reported(const std::filesystem::path& host) {
    // For example /tmp/k/Docs/Letter.txt becomes Z:\TMP\K\DOCS\LETTER.TXT. Only the letters a to z
    // are raised, by the fixed distance between 'a' and 'A'; bytes outside ASCII stay as they are,
    // whatever the locale.
    std::string windows = "Z:" + host.string();
    for (char& c : windows) {
        c = c == '/' ? '\\' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return windows;
}

// The program's world for one test: a folder standing for drive C: with the key file in it, and a
// home folder. Tests write their files first and then start the program in a child through
// run_program; the child's exit status is the result.
class DesktopWindow : public testing::Test {
  protected:
    void SetUp() override {
        // In this style the child starts the test binary anew and runs the fixture and the test
        // body up to its EXPECT_EXIT by itself, instead of continuing from a fork. So SetUp runs
        // in the child as well, and the paths the steps use are those the child computed.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A passing place for the key file, so that its bytes can be read with the folder's own
        // helper. It goes at the end of SetUp, when the bytes are already on the drive.
        TempFolder reader;
        std::filesystem::copy_file(KEZMOR_KEY_FILE, reader.path() / "key");
        drive.write("KEZMOR/KEZMOR.DTA", reader.read("key"));
        // The last argument overwrites values already set, so the tests work in these folders and
        // not in the real home of whoever runs them. The variables have to be set before
        // run_program starts the program in this process.
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
    }
    // Takes the program from its start to the open-file dialog: the disclaimer, the same text in
    // the edits 1004 and 1005, then the Select File button, 1000. A test that must look at the
    // disclaimer or hand over a file first lists its steps before this call or does without it.
    static void start_select_file(WidgetDriver& d) {
        d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
        d.type(1004, "secret1");
        d.type(1005, "secret1");
        d.click(1000);
    }
    // The report names the file the dialog returned; No ends the run with nothing written.
    static void expect_report_of(WidgetDriver& d, const std::string& location) {
        // The line break after the location is part of what is looked for. Without it, the report
        // of A.TXT.BAK would also satisfy a search for A.TXT, and a wrong file could pass.
        d.expect("the report of " + location, [location] {
            QMessageBox* box = WidgetDriver::box("Action");
            return box && box->text().contains(
                              QString::fromUtf8(("File Location: " + location + "\n").c_str()));
        });
        // No leaves the main dialog as it was, so a test can go on with another click on 1000
        // without typing the password again.
        d.answer("Action", QMessageBox::No);
    }

    FoldersOfChildren children;  // first: made before the folders below, removed after them
    TempFolder drive;
    TempFolder home;
};

// Three ways to name one file, in two rounds of the dialog. Both reports must show the same path,
// which proves that the letter case typed is matched against the folder's real names.
TEST_F(DesktopWindow, TheFileDialogEntersATypedFolderAndTakesANameInAnotherLetterCase) {
    const auto file = home.write("Docs/Letter.txt", "x");
    const std::string folder = file.parent_path().string();
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    start_select_file(d);
                    d.choose(folder);
                    d.expect("the folder entered, the dialog still open", [folder] {
                        QFileDialog* files = file_dialog();
                        // fileNameEdit is the object name of the name field in Qt's own file
                        // dialog, as treeView, buttonBox and fileTypeCombo are in the other steps.
                        // A native dialog has no such children, so these lookups work only while
                        // the backend shows Qt's.
                        auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                        // An empty name field together with the new directory tells that the
                        // folder was entered. A dialog that had returned the folder would be
                        // closed, and one that had ignored it would still show the old directory.
                        return files && name && name->text().isEmpty() &&
                               files->directory().absolutePath() ==
                                   QString::fromUtf8(folder.c_str());
                    });
                    d.choose("letter.TXT");  // relative to the folder entered
                    expect_report_of(d, reported(file));
                    d.click(1000);
                    d.choose("~/DOCS/letter");  // home, letter case and the default extension
                    expect_report_of(d, reported(file));
                    // Esc in the main dialog ends the program with status 0. It is the last step
                    // on purpose: were it to close the program sooner, the steps left over would
                    // give 93 or 98.
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, TheFileDialogTakesWindowsPathsOnDrivesCAndZ) {
    drive.write("Docs/Note.txt", "x");
    const auto file = home.write("Docs/Letter.txt", "x");
    std::string on_z = "Z:" + file.string();
    // Only the slashes are turned and the letter case is kept, unlike in `reported`:
    // /tmp/k/Docs/Letter.txt is typed as Z:\tmp\k\Docs\Letter.txt. The report then shows it in
    // capitals.
    for (char& c : on_z) {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    start_select_file(d);
                    // Tests three things at once: the drive letter leads to the folder in
                    // KEZMOR_DRIVE_C, lower case finds Docs/Note.txt, and the missing extension is
                    // filled in as .txt. The report accordingly reads C:\DOCS\NOTE.TXT.
                    d.choose("c:\\docs\\note");
                    expect_report_of(d, "C:\\DOCS\\NOTE.TXT");
                    d.click(1000);
                    d.choose(on_z);
                    expect_report_of(d, reported(file));
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, TheFileDialogRefusesAMissingNameAndStaysOpen) {
    // Puts the folder there, so that in the path typed below only the last name is missing and the
    // refusal is about the file.
    home.write("Docs/Letter.txt", "x");
    const std::string folder = (home.path() / "Docs").string();
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    start_select_file(d);
                    d.choose(folder + "/Missing.bin");
                    d.expect("the refusal", [] {
                        QMessageBox* box = WidgetDriver::box("Select File");
                        return box && box->text() ==
                                          "This file cannot be chosen: it is not an existing file.";
                    });
                    d.answer("Select File", QMessageBox::Ok);
                    // Asked after the message is answered: the refusal must lead back to the
                    // dialog, not to the main window. Cancelling it then lets the main dialog take
                    // the closing Esc.
                    d.expect("the dialog still open", [] { return file_dialog() != nullptr; });
                    d.cancel_file_dialog();
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

// Beside a name that ends in a space lies the same name without it. Clicked in the list or typed,
// the spaced name is refused with the reason and the dialog stays open: it is never handed on as
// its neighbour, which is the file that the program's file system would open for it.
// The middle of the row shown with the text, once the view has laid it out (defined below).
std::optional<QPoint> shown_at(QAbstractItemView* view, const std::string& text);

TEST_F(DesktopWindow, ANameThatEndsInASpaceIsRefusedAndNeverTakenForItsNeighbour) {
    // The two files differ in the trailing space alone. If the space were trimmed anywhere on the
    // way, the plain file would be reported instead of a refusal.
    home.write("Docs/a.txt ", "spaced");
    home.write("Docs/a.txt", "plain");
    const std::string folder = (home.path() / "Docs").string();
    // The whole text is compared, quotation marks included, because between them the trailing
    // space can be seen. The same check serves the clicked and the typed name, so both ways must
    // give the same reason.
    const auto refused = [] {
        QMessageBox* box = WidgetDriver::box("Select File");
        return box && box->text() ==
                          "This file cannot be chosen: \"a.txt \": its name ends in a dot or a "
                          "space, which Windows file names cannot do.";
    };
    EXPECT_EXIT(
        run_program([&](WidgetDriver& d, WatchedBackend&) {
            start_select_file(d);
            d.choose(folder);
            // Clicked where the row is when the user acts: the list may sort itself meanwhile.
            d.add("the spaced name clicked in the list, then Open", [] {
                QFileDialog* files = file_dialog();
                auto* view = files ? files->findChild<QTreeView*>("treeView") : nullptr;
                auto* buttons = files ? files->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
                // An empty Action means that the step is not ready yet. Both rows have to be laid
                // out: the neighbour must be in the list when the spaced name is clicked, or the
                // click would not show that the two are told apart.
                if (!view || !buttons || !shown_at(view, "a.txt ") || !shown_at(view, "a.txt")) {
                    return WidgetDriver::Action();
                }
                return WidgetDriver::Action([view, buttons] {
                    // The position is taken again at the moment of the click. Between the step
                    // becoming ready and its action the list may have been sorted, and the old
                    // point could then lie on the neighbour's row.
                    const std::optional<QPoint> at = shown_at(view, "a.txt ");
                    if (!at) {
                        // Ends the child with a status of its own and a line on stderr, so that a
                        // row that vanished is not mistaken for a refusal that never came.
                        std::fputs("the spaced name's row went out of sight\n", stderr);
                        _exit(92);
                    }
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *at);
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
                });
            });
            d.expect("the refusal of the clicked name", refused);
            d.answer("Select File", QMessageBox::Ok);
            // The full path is typed with its trailing space, so the typed route meets the same
            // name as the click did.
            d.choose(folder + "/a.txt ");
            d.expect("the refusal of the typed name", refused);
            d.answer("Select File", QMessageBox::Ok);
            d.expect("the dialog still open", [] { return file_dialog() != nullptr; });
            d.cancel_file_dialog();
            d.key(1004, Qt::Key_Escape);
        }),
        testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, TheFileDialogShowsTheFilterAsNamedEveryFileAndWholeColumns) {
    const std::string long_name = "A file name longer than the column.data";
    home.write("Docs/" + long_name, "x");
    // A name without a dot. Read as a plain wildcard, *.* asks for a dot and would leave this file
    // out; on Windows it stands for every file. The count of two rows below holds only if README
    // is listed.
    home.write("Docs/README", "x");
    const std::string folder = (home.path() / "Docs").string();
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    start_select_file(d);
                    d.choose(folder);
                    d.expect("the filter as the request names it", [] {
                        auto* filter = file_dialog()->findChild<QComboBox*>("fileTypeCombo");
                        return filter && filter->currentText() == "All_Files *.*";
                    });
                    // Qt's folder model fills in the background, so this step waits for both rows
                    // and then does nothing. The widths checked next would mean little while the
                    // long name is not in the list.
                    d.add("the folder's files listed", [] {
                        auto* view = file_dialog()->findChild<QTreeView*>("treeView");
                        return view && view->model()->rowCount(view->rootIndex()) == 2
                                   ? WidgetDriver::Action([] {})
                                   : WidgetDriver::Action();
                    });
                    d.expect("the columns as wide as their contents, all in view", [long_name] {
                        auto* view = file_dialog()->findChild<QTreeView*>("treeView");
                        const int name_width = view->fontMetrics().horizontalAdvance(
                            QString::fromUtf8(long_name.c_str()));
                        // The first column must exceed the bare text, and all columns together
                        // must fit the viewport. Widening the name column until the others were
                        // pushed out of view would meet the first condition and fail the second.
                        return view->header()->sectionSize(0) > name_width &&
                               view->header()->length() <= view->viewport()->width();
                    });
                    d.cancel_file_dialog();
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, MessageBoxesAreAsWideAsTheirCaptionAndHaveNoButtonIcons) {
    const auto file = home.write("Docs/Letter.txt", "A letter.\n");
    EXPECT_EXIT(
        run_program([&](WidgetDriver& d, WatchedBackend&) {
            // Set while the steps are being listed, after QApplication exists and before the
            // program opens its first box, so every box is built under this style. QApplication
            // takes ownership of it.
            QApplication::setStyle(new ButtonIconsStyle);
            // The counter-check: a box that the program did not touch does get icons here. Without
            // it the later checks would also pass if the style had no effect at all.
            d.expect("a style that gives a plain box's buttons icons", [] {
                QMessageBox plain(QMessageBox::NoIcon, "Plain", "text",
                                  QMessageBox::Yes | QMessageBox::No);
                return !plain.buttons().isEmpty() && !plain.buttons().front()->icon().isNull();
            });
            d.expect("the disclaimer's buttons without icons", [] {
                QMessageBox* box = WidgetDriver::box("KEZMOR Disclaimer");
                // Exactly two buttons, Yes and No, so a box with a further button fails even if
                // none has an icon.
                return box && box->buttons().size() == 2 && without_icons(box->buttons());
            });
            start_select_file(d);
            d.wait_until("the open-file dialog", [] { return file_dialog() != nullptr; });
            d.expect("the open-file dialog's buttons without icons", [] {
                auto* buttons = file_dialog()->findChild<QDialogButtonBox*>("buttonBox");
                return buttons && without_icons(buttons->buttons());
            });
            d.choose(file.string());
            d.wait_until("the report", [] { return WidgetDriver::box("Action") != nullptr; });
            d.expect("the report's buttons without icons", [] {
                QMessageBox* box = WidgetDriver::box("Action");
                return box && without_icons(box->buttons());
            });
            d.answer("Action", QMessageBox::Yes);
            // "Done." under the application's name: the caption, with room for a close
            // button and the window's icon, fits the box, whose size is fixed.
            d.wait_until("the run's \"Done.\" box", [] {
                QMessageBox* box = WidgetDriver::box("kezmor");
                return box && box->text() == "Done.";
            });
            d.expect("the OK button without an icon", [] {
                QMessageBox* box = WidgetDriver::box("kezmor");
                return box && without_icons(box->buttons());
            });
            d.expect("the box at least as wide as its caption", [] {
                QMessageBox* box = WidgetDriver::box("kezmor");
                // The title alone is not enough to know the box, so the text is checked too before
                // anything is measured.
                if (!box || box->text() != "Done.") {
                    return false;
                }
                // The caption is measured in bold, with two line heights added for the icon and
                // the close button: at 50 pixels of text and a height of 15 the box must be at
                // least 80 wide.
                QFont bold = box->font();
                bold.setBold(true);
                const QFontMetrics metrics(bold);
                // Equal minimum and maximum sizes mean the box cannot be resized, so a caption
                // that did not fit could not be brought into view by pulling at the frame.
                return box->width() >= metrics.horizontalAdvance("kezmor") + 2 * metrics.height() &&
                       box->minimumSize() == box->maximumSize();
            });
            d.answer("kezmor", QMessageBox::Ok);
            d.key(1004, Qt::Key_Escape);
        }),
        testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, TheYesNoDisclaimerIsClosedNeitherByEscNorByItsFrame) {
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    d.add("Esc and a close on the disclaimer", [] {
                        QMessageBox* box = WidgetDriver::box("KEZMOR Disclaimer");
                        return box ? WidgetDriver::Action([box] {
                            QTest::keyClick(box, Qt::Key_Escape);
                            // Closing the widget sends the same close event that the frame's
                            // button would. Both attempts are made in one action, so the next step
                            // looks at the box after both.
                            box->close();
                        })
                                   : WidgetDriver::Action();
                    });
                    d.expect("the disclaimer still open, without a close button", [] {
                        QMessageBox* box = WidgetDriver::box("KEZMOR Disclaimer");
                        // The box must still be there and its window flags must not ask for a
                        // close button, so a user is not offered one that does nothing.
                        return box && !(box->windowFlags() & Qt::WindowCloseButtonHint);
                    });
                    // Shows that the attempts did no harm: the disclaimer still takes a proper
                    // answer and the program goes on to its main dialog.
                    d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, TheConfirmationLabelKeepsToItsTemplateRectangle) {
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                    d.expect("each label within its template place", [] {
                        QDialog* main = WidgetDriver::dialog("Kezmor");
                        // The edit is the measure for the label. Its width in pixels gives the
                        // scale of dialog units on this machine, so the test does not depend on
                        // the font.
                        auto* edit = WidgetDriver::control(1005);
                        if (!main || !edit) {
                            return false;
                        }
                        for (QLabel* label : main->findChildren<QLabel*>()) {
                            if (label->text().startsWith("Enter password again")) {
                                // 129 dialog units wide where the edit below is 119 wide,
                                // so the text wraps and is clipped there, not drawn beyond.
                                const int template_width = edit->width() * 129 / 119;
                                // With an edit 238 pixels wide the label should have 238 * 129 /
                                // 119 = 258. Two pixels either way are allowed, since converting
                                // units to pixels rounds each width on its own.
                                return label->wordWrap() &&
                                       std::abs(label->width() - template_width) <= 2;
                            }
                        }
                        // No label with that text was found, perhaps because the dialog is not
                        // complete yet; this must not count as success.
                        return false;
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, EveryEditIsNamedByItsLabel) {
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                    d.expect("the edits named as their labels read", [] {
                        const auto name = [](int id) {
                            // Asks for the name that a screen reader would read out, not for the
                            // label's text. A control without an interface gives an empty name,
                            // which equals none of the expected ones, so the check fails instead
                            // of using a null pointer.
                            QAccessibleInterface* face =
                                QAccessible::queryAccessibleInterface(WidgetDriver::control(id));
                            return face ? face->text(QAccessible::Name) : QString();
                        };
                        // The edits have no text of their own to be named by, so their names must
                        // come from the labels beside them; the two buttons are checked along with
                        // them by their captions. The spaces inside the second label's brackets
                        // are part of the text.
                        return name(1004) == "Password:" &&
                               name(1005) == "Enter password again ( for confirmation ) :" &&
                               name(1000) == "Select File" && name(1001) == "Exit";
                    });
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(DesktopWindow, DuringARunTheMainDialogTakesNoInputAndTheClosedBoxIsGone) {
    const auto file = home.write("Docs/Letter.txt", "A letter.\n");
    const std::string folder = file.parent_path().string();
    // Counts the completed looks at the busy dialog. It is raised and read in the child, which has
    // its own copy, so the parent's value stays 0 and is of no use after EXPECT_EXIT.
    int busy_checks = 0;
    EXPECT_EXIT(run_program(
                    [&](WidgetDriver& d, WatchedBackend& backend) {
                        // Runs in the middle of the run, when the wait cursor comes on. It tries
                        // every way in and then looks at what became of the dialog; each kind of
                        // failure ends the child with its own status, 92, 89 or 91.
                        backend.when_busy = [&busy_checks, &file] {
                            QDialog* main = WidgetDriver::dialog("Kezmor");
                            auto* select = qobject_cast<QPushButton*>(WidgetDriver::control(1000));
                            auto* exit = qobject_cast<QPushButton*>(WidgetDriver::control(1001));
                            // The Action box was answered with Yes just before, so it must be gone
                            // by now: while the program is busy, nothing would clear a closed box
                            // from the screen.
                            if (!main || !select || !exit || WidgetDriver::box("Action")) {
                                std::fputs("the main dialog missing, or the Action box still up\n",
                                           stderr);
                                _exit(92);
                            }
                            // Exit, a second Select File, Esc, Enter, the close button and the
                            // menu.
                            QTest::mouseClick(exit, Qt::LeftButton);
                            // All these inputs are sent one after the other and judged together
                            // further down. Had any of them worked, a file dialog would be open,
                            // the main dialog hidden, or the process ended.
                            QTest::mouseClick(select, Qt::LeftButton);
                            QTest::keyClick(main, Qt::Key_Escape);
                            QTest::keyClick(main, Qt::Key_Return);
                            main->close();
                            // A file dropped meanwhile.
                            QMimeData dropped;
                            // A drag from another program cannot be made offscreen, so its two
                            // events are built by hand and sent straight to the dialog: the
                            // entering, which asks whether a drop is welcome, and the drop itself.
                            dropped.setUrls({QUrl::fromLocalFile(QString::fromUtf8(file.c_str()))});
                            const QPoint where = main->rect().center();
                            QDragEnterEvent enter(where, Qt::CopyAction, &dropped, Qt::LeftButton,
                                                  Qt::NoModifier);
                            QApplication::sendEvent(main, &enter);
                            QDropEvent drop(where, Qt::CopyAction, &dropped, Qt::LeftButton,
                                            Qt::NoModifier);
                            QApplication::sendEvent(main, &drop);
                            // The events tell whether the dialog took them. The drop is sent even
                            // if the entering was refused, so a handler that forgets to look at
                            // the run's state in either place is found.
                            if (enter.isAccepted() || drop.isAccepted()) {
                                std::fputs("the main dialog took a drop during the run\n", stderr);
                                _exit(89);
                            }
                            QMenuBar* menu = main->findChild<QMenuBar*>();
                            // Disabled is asked for as well as unharmed: buttons and menu must
                            // show the user that they take nothing now, and the dialog must still
                            // be visible after Exit, Esc and the close.
                            if (file_dialog() || !main->isVisible() || select->isEnabled() ||
                                exit->isEnabled() || !menu || menu->isEnabled()) {
                                std::fputs("the main dialog took input during the run\n", stderr);
                                _exit(91);
                            }
                            // Reached only when all checks above have passed, so a count of one
                            // means one complete look.
                            ++busy_checks;
                        };
                        start_select_file(d);
                        d.choose(file.string());
                        d.answer("Action", QMessageBox::Yes);
                        d.answer("kezmor", QMessageBox::Ok);
                        // Static, so that the hook below can read it without a capture and it
                        // outlives the call that lists the steps.
                        static bool run_over = false;
                        // Takes the place of run_program's hook, which ends with 93 whenever steps
                        // are left. Here the last step is never met, so steps are left even at a
                        // proper end; this hook objects only to an end before the run is over and
                        // otherwise lets the exit take its course.
                        backend.at_exit = [](int) {
                            if (!run_over) {
                                std::fputs("the process ended during the run\n", stderr);
                                _exit(93);
                            }
                        };
                        // The run's last events are handled before the dialog takes input
                        // again: wait for it, then look back on the run.
                        d.add("the main dialog taking input again",
                              [&busy_checks]() -> WidgetDriver::Action {
                                  // Exit being enabled again is the sign that the run has ended.
                                  // Until then the step returns an empty action and is asked
                                  // again.
                                  auto* exit = WidgetDriver::control(1001);
                                  if (!exit || !exit->isEnabled()) {
                                      return {};
                                  }
                                  return [&busy_checks] {
                                      run_over = true;
                                      // One run must have been seen busy exactly once: 0 would
                                      // mean that the checks never took place, and 2 that one of
                                      // the inputs started a second run.
                                      if (busy_checks != 1) {
                                          std::fputs("the run was not seen busy once\n", stderr);
                                          _exit(90);
                                      }
                                  };
                              });
                        // The same button that was dead during the run must now end the program.
                        d.click(1001);
                        // Can never hold, so the driver does not finish. Together with `verify`,
                        // which is always false, this leaves one way to status 0: the program ends
                        // the process itself through on_exit. A return from run_application would
                        // give 98.
                        d.expect("the program to have ended", [] { return false; });
                    },
                    [] { return false; }),
                testing::ExitedWithCode(0), "");
}

// The open-file dialog as a handed file opens it: in the file's folder, its name in the name
// field; Enter takes it.
void expect_offered_and_take(WidgetDriver& d, const std::filesystem::path& file) {
    // Name and folder are checked apart: the field holds Letter.txt alone while the dialog stands
    // in Docs. A dialog that put the whole path in the field, or stayed in its old folder, fails
    // here.
    d.expect("the dialog in the handed file's folder, its name filled in", [file] {
        QFileDialog* files = file_dialog();
        auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        return files && name && name->text() == QString::fromUtf8(file.filename().c_str()) &&
               files->directory().absolutePath() == QString::fromUtf8(file.parent_path().c_str());
    });
    // Nothing is typed before Enter, so what the dialog returns can come only from the name that
    // was filled in.
    d.add("Enter in the open-file dialog", [] {
        QFileDialog* files = file_dialog();
        auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        return name ? WidgetDriver::Action([name] { QTest::keyClick(name, Qt::Key_Return); })
                    : WidgetDriver::Action();
    });
}

TEST_F(DesktopWindow, AFileNamedOnTheCommandLineIsOfferedByTheDialog) {
    const auto file = home.write("Docs/Letter.txt", "x");
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    // Called while the steps are listed, and so before the program runs, as the
                    // real command line would be. The file waits until Select File is clicked and
                    // is then offered in the dialog.
                    platform::set_command_line_files({file.string()});
                    start_select_file(d);
                    expect_offered_and_take(d, file);
                    expect_report_of(d, reported(file));
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

// A name typed key by key into the dialog's name field: Open stays pressable at every key (Qt's
// dialog greys it where what is typed so far names the folder shown, as "./" does), and either
// Enter key takes the name.
TEST_F(DesktopWindow, ANameTypedKeyByKeyIsTakenWithEitherEnterAndOpenStaysPressable) {
    const auto file = home.write("Docs/Letter.txt", "x");
    const struct {
        const char* what;
        const char* typed;
        Qt::Key key;
    } rows[] = {
        {"a name, Return", "Letter.txt", Qt::Key_Return},
        {"a name, the keypad's Enter", "Letter.txt", Qt::Key_Enter},
        {"a name after ./, Return", "./Letter.txt", Qt::Key_Return},
    };
    // Each row starts the program in a child of its own, so no folder or name from one row is
    // remembered by the dialog of the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString typed = QString::fromUtf8(row.typed);
        const Qt::Key key = row.key;
        EXPECT_EXIT(
            run_program([&](WidgetDriver& d, WatchedBackend&) {
                start_select_file(d);
                d.choose(file.parent_path().string());
                d.add("the name typed key by key", [typed, key] {
                    QFileDialog* files = file_dialog();
                    auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                    auto* buttons =
                        files ? files->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
                    // The field is empty again once the folder typed before has been entered.
                    // Starting earlier would append the keys to the folder's path, or look the
                    // name up in the wrong folder.
                    if (!name || !buttons || !name->text().isEmpty()) {
                        return WidgetDriver::Action();
                    }
                    return WidgetDriver::Action([name, buttons, typed, key] {
                        // Open is looked at after every single key, as a state that lasts for one
                        // key only would be missed at the end. In the third row the second key
                        // completes "./", which names the folder itself.
                        for (const QChar c : typed) {
                            QTest::keyClicks(name, QString(c));
                            if (!buttons->button(QDialogButtonBox::Open)->isEnabled()) {
                                std::fputs("Open went grey while the name was typed\n", stderr);
                                _exit(91);
                            }
                        }
                        // A real keypad sends Enter together with the keypad modifier, so the
                        // event carries it for that key alone.
                        QTest::keyClick(name, key,
                                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                    });
                });
                expect_report_of(d, reported(file));
                d.key(1004, Qt::Key_Escape);
            }),
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(DesktopWindow, AFileDroppedOnTheMainWindowIsOfferedByTheDialog) {
    const auto file = home.write("Docs/Letter.txt", "x");
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    // The steps of start_select_file without its last click: here the drop itself
                    // must bring up the dialog, and a click on Select File would hide it if it did
                    // not.
                    d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                    d.type(1004, "secret1");
                    d.type(1005, "secret1");
                    d.add("a file dropped on the main window", [file] {
                        QWidget* edit = WidgetDriver::control(1004);
                        // The main dialog is found as the window that holds the edit. Before the
                        // dialog exists the edit is null, and the step waits.
                        QWidget* main = edit ? edit->window() : nullptr;
                        if (!main) {
                            return WidgetDriver::Action();
                        }
                        return WidgetDriver::Action([main, file] {
                            QMimeData data;
                            data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(file.c_str()))});
                            const QPoint where = main->rect().center();
                            QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton,
                                                  Qt::NoModifier);
                            // Sent in the order of a real drag: the window is first asked whether
                            // it welcomes the data, then given it.
                            QApplication::sendEvent(main, &enter);
                            QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton,
                                            Qt::NoModifier);
                            QApplication::sendEvent(main, &drop);
                        });
                    });
                    expect_offered_and_take(d, file);
                    expect_report_of(d, reported(file));
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

QModelIndex row_shown_as(QAbstractItemView* view, const std::string& text) {
    // A null view gives an invalid index, so a step can call this before the dialog is open and
    // simply count as not ready.
    if (!view) {
        return {};
    }
    // Only the rows directly in the folder shown are searched, in the first column. The first
    // match wins, and the comparison is with the text displayed: a file X.AB plus the byte A9 is
    // found by the text X.AB\xA9 written out.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        if (index.data().toString() == QString::fromUtf8(text.c_str())) {
            return index;
        }
    }
    return {};
}

// The middle of the row shown with the text, once the view has laid it out in its viewport.
std::optional<QPoint> shown_at(QAbstractItemView* view, const std::string& text) {
    const QModelIndex index = row_shown_as(view, text);
    if (!index.isValid()) {
        return std::nullopt;
    }
    const QRect rect = view->visualRect(index);
    // Three conditions, since a rectangle alone can be out of date: it is not empty, its middle
    // lies in the visible part, and the view itself finds this row at that point. A click there
    // hits the row and no other.
    if (!rect.isValid() || !view->viewport()->rect().contains(rect.center()) ||
        view->indexAt(rect.center()) != index) {
        return std::nullopt;
    }
    // The point is in the viewport's coordinates, so clicks on it must be sent to view->viewport()
    // and not to the view.
    return rect.center();
}

// A double click as a user gives it: QTest's own sends the second press alone.
void double_click(QAbstractItemView* view, QPoint at) {
    // Gives press and release, then the second press, then its release. Without the last one the
    // view would take the button for still held down.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// A folder double-clicked in the list is entered, beside a file whose name is not UTF-8.
TEST_F(DesktopWindow, AFolderDoubleClickedInTheListIsEntered) {
    home.write("Docs/Sub/inner.txt", "x");
    // Its row is one that the program adds to Qt's own rows. With it in the list, the double click
    // shows that folders from Qt's rows can still be entered through the combined listing.
    home.write("Docs/X.AB\xA9", "x");
    const std::string folder = (home.path() / "Docs").string();
    EXPECT_EXIT(run_program([&](WidgetDriver& d, WatchedBackend&) {
                    start_select_file(d);
                    d.choose(folder);
                    d.add("the folder double-clicked", [] {
                        QFileDialog* files = file_dialog();
                        auto* view = files ? files->findChild<QTreeView*>("treeView") : nullptr;
                        // Waits for both kinds of row, so the click is not made before the added
                        // one has arrived.
                        if (!shown_at(view, "Sub") || !shown_at(view, "X.AB\\xA9")) {
                            return WidgetDriver::Action();
                        }
                        return WidgetDriver::Action([view] {
                            // If the row is out of sight by now, nothing is clicked, and the wait
                            // for the entered folder then fails in its place.
                            if (const std::optional<QPoint> at = shown_at(view, "Sub")) {
                                double_click(view, *at);
                            }
                        });
                    });
                    d.wait_until("the folder entered", [folder] {
                        QFileDialog* files = file_dialog();
                        return files && files->directory().absolutePath() ==
                                            QString::fromUtf8((folder + "/Sub").c_str());
                    });
                    d.cancel_file_dialog();
                    d.key(1004, Qt::Key_Escape);
                }),
                testing::ExitedWithCode(0), "");
}

// Names are bytes: a name that is not UTF-8 is listed by the dialog and shown with its stray
// bytes written out, and whichever way a file comes to the dialog (clicked, typed as shown, handed,
// dropped as a file manager drops it), the program gets the very bytes of that file's name; never
// those of a neighbour whose name reads alike.
struct NameCase {
    const char* name;
    std::vector<std::string> files;  // in the folder Docs of the home, each holding its own name
    const char* how;                 // "click", "double-click", "type", "command line" or "drop"
    std::string given;     // the row's text, the typed text, the handed name below Docs, or the URL
                           // ({DOCS} standing for the folder's path)
    std::string chosen;    // the name below Docs of the file the dialog returns; "" for none
    // `chosen` and this exclude each other. An empty `box` means that the file must be returned
    // and reported; with a text here the steps look for a refusal and `chosen` is left empty.
    std::string box = {};  // otherwise: a part of the refusal's text
    bool dialog_after_box = false;  // whether an open-file dialog is open after the refusal
};

// Without this, the test framework would describe a failing row by the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// DesktopWindow is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DesktopNames : public DesktopWindow, public testing::WithParamInterface<NameCase> {};

// One run per row: write the files, bring the named one to the dialog in the row's way, then
// compare what open_file returned with a path worked out here, byte by byte. The report is not
// used for that, as it shows names in capitals.
TEST_P(DesktopNames, TheProgramGetsTheVeryBytesOfTheChosenFile) {
    const NameCase& c = GetParam();
    const std::filesystem::path docs = home.path() / "Docs";
    for (const std::string& file : c.files) {
        home.write("Docs/" + file, file);
    }
    std::string given = c.given;
    if (const std::size_t at = given.find("{DOCS}"); at != std::string::npos) {
        given.replace(at, 6, docs.string());
    }
    const std::string how = c.how;
    // The oracle's Windows path: the plain rule, on drive Z:, letter case kept.
    std::string returned = "Z:" + (docs / c.chosen).string();
    // Works on single bytes and changes slashes only, so bytes that are not UTF-8 come through
    // untouched. Rows that expect a refusal do not use the result.
    for (char& ch : returned) {
        ch = ch == '/' ? '\\' : ch;
    }
    EXPECT_EXIT(
        run_program([&](WidgetDriver& d, WatchedBackend& backend) {
            if (how == "command line") {
                // Joined as a path of bytes and handed over before the program runs; no conversion
                // to Qt's strings lies between the row and the program.
                platform::set_command_line_files({(docs / given).string()});
            }
            d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
            d.type(1004, "secret1");
            d.type(1005, "secret1");
            if (how == "drop") {
                d.add("the URL dropped on the main window", [given] {
                    QWidget* edit = WidgetDriver::control(1004);
                    QWidget* main = edit ? edit->window() : nullptr;
                    if (!main) {
                        return WidgetDriver::Action();
                    }
                    return WidgetDriver::Action([main, given] {
                        QMimeData data;
                        // The list is given as raw bytes, each entry ended by a carriage return
                        // and line feed as the format has it. Going through QUrl here would let Qt
                        // parse and write the URL anew, and the test would no longer show what the
                        // program does with the sender's own bytes.
                        data.setData("text/uri-list", QByteArray::fromStdString(given + "\r\n"));
                        const QPoint where = main->rect().center();
                        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton,
                                              Qt::NoModifier);
                        QApplication::sendEvent(main, &enter);
                        QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton,
                                        Qt::NoModifier);
                        QApplication::sendEvent(main, &drop);
                    });
                });
            } else {
                // Clicked and typed names need the dialog opened first, and a file from the
                // command line waits for it too. Only a drop opens the dialog by itself.
                d.click(1000);
            }
            // A handed or dropped file brings its own folder with it, so for those two the dialog
            // is not led to Docs.
            if (how == "click" || how == "double-click" || how == "type") {
                d.choose(docs.string());
            }
            if (how == "click" || how == "double-click") {
                d.add("the row in the list, laid out", [given, how] {
                    QFileDialog* files = file_dialog();
                    auto* view = files ? files->findChild<QTreeView*>("treeView") : nullptr;
                    auto* buttons =
                        files ? files->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
                    // `shown_at` takes a view that is still null, so this one test covers a dialog
                    // not yet open, a row not yet loaded and a row not yet laid out.
                    if (!shown_at(view, given) || !buttons) {
                        return WidgetDriver::Action();
                    }
                    // Where the row is when the user acts: rows may have moved meanwhile.
                    return WidgetDriver::Action([view, given, buttons, how] {
                        const std::optional<QPoint> at = shown_at(view, given);
                        // Nothing is clicked when the row has gone, so no other file can be taken
                        // by accident; the wait for the report or the box then fails.
                        if (!at) {
                            return;
                        }
                        if (how == "click") {
                            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *at);
                            QTest::mouseClick(buttons->button(QDialogButtonBox::Open),
                                              Qt::LeftButton);
                        } else {
                            double_click(view, *at);
                        }
                    });
                });
            } else if (how == "type") {
                // Only the name is typed, as the dialog already stands in Docs.
                d.choose(given);
            } else if (c.box.empty()) {
                // For the command line and for drops that are accepted: the name is already in the
                // field and needs just Enter. A refused drop opens no dialog, so that step is left
                // out for it.
                d.add("Enter in the open-file dialog", [] {
                    QFileDialog* files = file_dialog();
                    auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                    return name ? WidgetDriver::Action(
                                      [name] { QTest::keyClick(name, Qt::Key_Return); })
                                : WidgetDriver::Action();
                });
            }
            if (!c.box.empty()) {
                const std::string box = c.box;
                d.wait_until("a box", [] { return WidgetDriver::box("Select File") != nullptr; });
                d.expect("the refusal: " + box, [box] {
                    QMessageBox* found = WidgetDriver::box("Select File");
                    return found && found->text().contains(QString::fromUtf8(box.c_str()));
                });
                d.answer("Select File", QMessageBox::Ok);
                // The two kinds of refusal: one given by the open dialog, which must still be
                // there and be cancelled, and one given as a dropped file arrives, after which no
                // dialog may appear.
                if (c.dialog_after_box) {
                    d.cancel_file_dialog();
                } else {
                    d.expect("no open-file dialog", [] { return file_dialog() == nullptr; });
                }
            } else {
                d.wait_until("the report", [] { return WidgetDriver::box("Action") != nullptr; });
                d.expect("the dialog to have returned " + returned, [&backend, returned] {
                    // The whole list is compared, so exactly one dialog must have returned, with
                    // exactly this path. It is read once the report is up, when open_file has
                    // surely returned.
                    return backend.chosen == std::vector<std::string>{returned};
                });
                d.answer("Action", QMessageBox::No);
            }
            d.expect("no dialog returned a file", [&backend, c] {
                // A cancelled dialog counts as "", and a list with no entries passes as well,
                // which fits drops refused before a dialog opened. Rows without a refusal have
                // been checked above and pass here.
                return !c.box.empty() ? std::all_of(backend.chosen.begin(), backend.chosen.end(),
                                                    [](const std::string& r) { return r.empty(); })
                                      : true;
            });
            d.key(1004, Qt::Key_Escape);
        }),
        testing::ExitedWithCode(0), "");
}

// A neighbour whose name reads as the replacement of the stray bytes lies beside the file in each
// row where it matters: it must never be the one returned.
const std::string replaced = "\xEF\xBF\xBD\xEF\xBF\xBD.txt";

// In these strings \xA9 is a single byte, while \\xA9 is the four characters that the dialog
// displays for it. EF BF BD is the UTF-8 form of U+FFFD, the character that decoders put in place
// of bytes they cannot read. When adding rows, end a literal after an escaped byte if a digit or a
// letter from a to f follows, as C++ would read that into the same escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, DesktopNames,
    testing::Values(
        NameCase{"a byte that is not UTF-8 clicked in the list",
                 {"X.AB\xA9", "X.AB\xEF\xBF\xBD"},
                 "click",
                 "X.AB\\xA9",
                 "X.AB\xA9"},
        NameCase{"bytes that are not UTF-8 double-clicked in the list",
                 {"\xFF\xFE.txt", replaced},
                 "double-click",
                 "\\xFF\\xFE.txt",
                 "\xFF\xFE.txt"},
        NameCase{"bytes that are not UTF-8 typed as shown",
                 {"\xFF\xFE.txt", replaced},
                 "type",
                 "\\xFF\\xFE.txt",
                 "\xFF\xFE.txt"},
        NameCase{"the replacement typed is its own file",
                 {"\xFF\xFE.txt", replaced},
                 "type",
                 replaced,
                 replaced},
        NameCase{"a UTF-8 name clicked in the list",
                 {"\xC3\xA9t\xC3\xA9.txt"},
                 "click",
                 "\xC3\xA9t\xC3\xA9.txt",
                 "\xC3\xA9t\xC3\xA9.txt"},
        NameCase{"a UTF-8 name double-clicked in the list",
                 {"\xC3\xA9t\xC3\xA9.txt", "X.AB\xA9"},
                 "double-click",
                 "\xC3\xA9t\xC3\xA9.txt",
                 "\xC3\xA9t\xC3\xA9.txt"},
        NameCase{"a name that reads as another's shown name is refused",
                 {"\xFF.txt", "\\xFF.txt"},
                 "type",
                 "\\xFF.txt",
                 "",
                 "reads the same as the name of another entry",
                 true},
        NameCase{"a byte that is not UTF-8 on the command line",
                 {"X.AB\xA9", "X.AB\xEF\xBF\xBD"},
                 "command line",
                 "X.AB\xA9",
                 "X.AB\xA9"},
        NameCase{"a file in a folder whose name is not UTF-8 on the command line",
                 {"\xFF/Letter.txt", "\xEF\xBF\xBD/Letter.txt"},
                 "command line",
                 "\xFF/Letter.txt",
                 "\xFF/Letter.txt"},
        NameCase{"dropped with bytes that are not UTF-8",
                 {"\xFF\xFE.txt", replaced},
                 "drop",
                 "file://{DOCS}/%FF%FE.txt",
                 "\xFF\xFE.txt"},
        NameCase{"dropped with UTF-8 percent-encoded",
                 {"\xC3\xA9.txt"},
                 "drop",
                 "file://{DOCS}/%C3%A9.txt",
                 "\xC3\xA9.txt"},
        NameCase{"dropped with a percent sign",
                 {"100%.txt", "100%25.txt"},
                 "drop",
                 "file://{DOCS}/100%25.txt",
                 "100%.txt"},
        // The newline reaches the program, which refuses a name that Windows cannot hold as the
        // file arrives: it does not wait, and no dialog opens for it.
        NameCase{"dropped with a newline",
                 {"a\nb.txt", "a%0Ab.txt"},
                 "drop",
                 "file://{DOCS}/a%0Ab.txt",
                 "",
                 "\"a\nb.txt\": its name holds a character that Windows file names cannot hold",
                 false},
        NameCase{"dropped from localhost",
                 {"Letter.txt"},
                 "drop",
                 "file://localhost{DOCS}/Letter.txt",
                 "Letter.txt"},
        NameCase{"dropped from another host",
                 {"Letter.txt"},
                 "drop",
                 "file://otherhost{DOCS}/Letter.txt",
                 "",
                 "This file cannot be chosen:\nfile://otherhost/"},
        NameCase{"dropped over sftp",
                 {"Letter.txt"},
                 "drop",
                 "sftp://host{DOCS}/Letter.txt",
                 "",
                 "it is not a file of this machine's folders."}),
    [](const auto& row) { return test_name(row.param.name); });

}  // namespace
