/*
 * Turns queued steps into clicks, keys and direct calls on the program's open widgets. The
 * user-like methods only store a step; after start() a timer calls tick(), which asks the current
 * step for its action until the widget it needs is ready, then hands that action to the event
 * loop. Steps find widgets through box(), dialog() and control(), which search the visible
 * top-level windows at that moment. A run that goes wrong ends the whole process with a status: 97
 * for a step that never got ready, 96 for a failed check, 94 for a program that outlives its
 * steps.
 */
#include "widget_driver.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

// Waiting is counted in ticks, not by a clock: the driver gives up on the 1501st fruitless tick
// (15010 > 15000). While the program blocks its event loop no tick arrives, so the real wait can
// be longer.
constexpr int tick_ms = 10;
constexpr int patience_ms = 15000;

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.c_str());
}

}  // namespace

void WidgetDriver::add(std::string what, Step step) {
    steps_.emplace_back(std::move(what), std::move(step));
}

void WidgetDriver::start() {
    // Call start() once: a second call would add a second connection, and each timeout would then
    // tick twice.
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(tick_ms);
}

void WidgetDriver::tick() {
    if (finished()) {
        // Every step has run: the program should end now, not wait for a user who is gone.
        if ((waited_ += tick_ms) > patience_ms) {
            std::fprintf(stderr, "widget driver: the program did not end after the last step\n");
            std::fflush(stderr);
            _exit(94);
        }
        return;
    }
    // An empty action means "not ready". A step may be asked many times, so it should only look,
    // and leave all effects to the action.
    if (Action action = steps_[next_].second()) {
        if (std::getenv("WIDGET_DRIVER_TRACE")) {
            std::fprintf(stderr, "widget driver: %s\n", steps_[next_].first.c_str());
        }
        ++next_;
        // The next step gets the full patience for itself, and so does the program's end after the
        // last one.
        waited_ = 0;
        // Acted on from the event loop, not from this timer's own event: Qt delivers no timer
        // event to a timer whose event is still being handled, and the action may open a loop.
        QTimer::singleShot(0, this, std::move(action));
    } else if ((waited_ += tick_ms) > patience_ms) {
        std::fprintf(stderr, "widget driver: gave up waiting for: %s\n",
                     steps_[next_].first.c_str());
        std::fflush(stderr);
        _exit(97);
    }
}

QMessageBox* WidgetDriver::box(const std::string& caption) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<QMessageBox*>(widget);
        if (found && found->isVisible() && found->windowTitle() == text(caption)) {
            return found;
        }
    }
    return nullptr;
}

QDialog* WidgetDriver::dialog(const std::string& caption_start) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<QDialog*>(widget);
        // Both kinds derive from QDialog and would match otherwise. The title's start is compared
        // with letter case, so "Kezmor" finds neither "About Kezmor" nor a title in capitals.
        if (found && found->isVisible() && !qobject_cast<QMessageBox*>(found) &&
            !qobject_cast<QFileDialog*>(found) &&
            found->windowTitle().startsWith(text(caption_start))) {
            return found;
        }
    }
    return nullptr;
}

QWidget* WidgetDriver::control(int id) {
    // The topmost of the program's dialogs that has the control.
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<QDialog*>(widget);
        if (candidate && candidate->isVisible() && !qobject_cast<QMessageBox*>(candidate)) {
            // The object name is the id in decimal: control(1004) looks for a child named "1004".
            // A match in the active window wins at once; failing that, the last match in the list
            // is returned.
            if (auto* child = candidate->findChild<QWidget*>(QString::number(id))) {
                found = child;
                if (candidate->isActiveWindow()) {
                    return child;
                }
            }
        }
    }
    return found;
}

void WidgetDriver::answer(const std::string& caption, int button) {
    add("a box \"" + caption + "\"", [caption, button] {
        QMessageBox* found = box(caption);
        // A box without the wanted button counts as not ready, so a wrong button shows up as
        // status 97.
        QAbstractButton* target =
            found ? found->button(static_cast<QMessageBox::StandardButton>(button)) : nullptr;
        if (!target) {
            return Action();
        }
        return Action([target] { QTest::mouseClick(target, Qt::LeftButton); });
    });
}

void WidgetDriver::type(int id, const std::string& typed) {
    add("an edit " + std::to_string(id), [id, typed] {
        auto* edit = qobject_cast<QLineEdit*>(control(id));
        if (!edit || !edit->isEnabled() || box("KEZMOR Disclaimer")) {
            return Action();
        }
        return Action([edit, typed] {
            // The click gives the edit the focus. Nothing is cleared first, so the text is added
            // to what the edit already holds.
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, text(typed));
        });
    });
}

void WidgetDriver::click(int id) {
    add("a button " + std::to_string(id), [id] {
        auto* button = qobject_cast<QPushButton*>(control(id));
        // A user waits for a button that is greyed while the program works.
        if (!button || !button->isVisible() || !button->isEnabled()) {
            return Action();
        }
        return Action([button] { QTest::mouseClick(button, Qt::LeftButton); });
    });
}

void WidgetDriver::key(int id, int qt_key) {
    add("a control " + std::to_string(id) + " for a key", [id, qt_key] {
        QWidget* target = control(id);
        if (!target || !target->isEnabled()) {
            return Action();
        }
        return Action([target, qt_key] {
            target->setFocus();
            // A key the control ignores passes on to its parent, which is how Esc in an edit
            // reaches the dialog.
            QTest::keyClick(target, static_cast<Qt::Key>(qt_key));
        });
    });
}

void WidgetDriver::choose(const std::string& host_path) {
    add("the open-file dialog", [host_path] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            if (files && files->isVisible()) {
                // Qt's own file dialog gives its name entry this object name; without such a child
                // the step waits until it times out.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    return Action();
                }
                return Action([name, host_path] {
                    name->setText(text(host_path));
                    QTest::keyClick(name, Qt::Key_Return);
                });
            }
        }
        return Action();
    });
}

void WidgetDriver::cancel_file_dialog() {
    add("the open-file dialog, to cancel it", [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            if (files && files->isVisible()) {
                return Action([files] { files->reject(); });
            }
        }
        return Action();
    });
}

void WidgetDriver::menu(int command) {
    add("menu command " + std::to_string(command), [command] {
        QDialog* main = dialog("Kezmor");
        QAction* action = main ? main->findChild<QAction*>(QString::number(command)) : nullptr;
        if (!action) {
            return Action();
        }
        return Action([action] { action->trigger(); });
    });
}

void WidgetDriver::system_menu(const std::string& entry) {
    add("the system menu", [] {
        QDialog* main = dialog("Kezmor");
        QWidget* client = main ? main->findChild<QWidget*>(QStringLiteral("1000")) : nullptr;
        if (!client || !client->parentWidget()) {
            return Action();
        }
        QWidget* area = client->parentWidget();
        return Action([area] {
            // postEvent takes ownership of the event, so it must come from new and is not deleted
            // here.
            QApplication::postEvent(area,
                                    new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                                          area->mapToGlobal(QPoint(5, 5))));
        });
    });
    add("the system menu's entry \"" + entry + "\"", [entry] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<QMenu*>(widget);
            if (popup && popup->isVisible()) {
                for (QAction* action : popup->actions()) {
                    if (action->text() == text(entry)) {
                        return Action([popup, action] {
                            // The popup is closed first, so that a dialog opened by the action
                            // does not run with the menu still up.
                            popup->close();
                            action->trigger();
                        });
                    }
                }
            }
        }
        return Action();
    });
}

void WidgetDriver::wait_until(std::string what, std::function<bool()> condition) {
    add(std::move(what), [condition]() -> Action {
        if (!condition()) {
            return {};
        }
        // This does nothing but is not empty, which is what tells tick() that the step is done.
        return [] {};
    });
}

void WidgetDriver::expect(std::string what, std::function<bool()> condition) {
    add("a check", [what, condition] {
        // The step is ready at once and the condition is tested a single time; use wait_until for
        // a state that may still be on its way.
        return Action([what, condition] {
            if (!condition()) {
                std::fprintf(stderr, "widget driver: expected %s\n", what.c_str());
                std::fflush(stderr);
                _exit(96);
            }
        });
    });
}
