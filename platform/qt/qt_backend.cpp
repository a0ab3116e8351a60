#include "qt_backend.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <memory>

#include "afx/handed_over.h"
#include "fonts.h"
#include "message_box.h"
#include "open_program.h"
#include "password_edit.h"
#include "qt_surface.h"
#include "runtime/secret_memory.h"
#include "template_dialog.h"
#include "windows_file_dialog.h"

namespace qtbackend {
namespace {

TemplateDialog* dialog_of(HWND window) {
    return window ? static_cast<TemplateDialog*>(window->backend_data) : nullptr;
}

}  // namespace

QtBackend::QtBackend()
    : open_program_(std::make_unique<OpenProgram>(
          [this](const std::vector<std::string>& files) { take_handed_over(files); },
          [this] { return main_window_ != nullptr; })) {
    QApplication::setFont(proportional(QApplication::font()));
    // Qt's file dialog keeps its state and the folders last visited in the user's settings
    // (~/.config/QtProject.conf). The program keeps nothing of the user's: the user's settings
    // are put where no file can be made, and the dialog's writes go nowhere.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
}

QtBackend::~QtBackend() = default;

INT_PTR QtBackend::run_modal(HWND window) {
    auto dialog = std::make_unique<TemplateDialog>(window, dialog_of(window->owner));
    window->backend_data = dialog.get();
    const bool main = !main_window_ && !window->owner;
    if (main) {
        main_window_ = window;
    }
    dialog->take_dropped_files();
    const QSize client = dialog->client().size();
    dialog->send(WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.width()), static_cast<WORD>(client.height())));
    const LRESULT focus_default = platform::send_message(window, WM_INITDIALOG, 0, 0);
    if (!window->ended) {
        if (focus_default) {
            dialog->focus_first_tab_stop();
        }
        dialog->exec();
    }
    if (main) {
        main_window_ = nullptr;
    }
    window->backend_data = nullptr;
    return window->result;
}

void QtBackend::end_modal(HWND window) {
    if (TemplateDialog* dialog = dialog_of(window)) {
        dialog->done(static_cast<int>(window->result));
    }
}

std::string QtBackend::item_text(HWND window, int id) {
    TemplateDialog* dialog = dialog_of(window);
    auto* edit = dialog ? qobject_cast<QLineEdit*>(dialog->control(id)) : nullptr;
    if (!edit) {
        return {};
    }
    QByteArray bytes = edit->text().toUtf8();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    crt::wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return text;
}

void QtBackend::set_item_text(HWND window, int id, const std::string& text) {
    TemplateDialog* dialog = dialog_of(window);
    QWidget* control = dialog ? dialog->control(id) : nullptr;
    const QString value = QString::fromUtf8(text.c_str());
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->echoMode() == QLineEdit::Password) {
            overwrite(edit->text());  // what it held; its history goes once it is empty
        }
        edit->setText(value);  // answers with EN_CHANGE, as an edit does on Windows
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setText(value);
    }
}

int QtBackend::message_box(HWND owner, const std::string& text, const std::string& caption,
                           UINT style) {
    WindowsMessageBox box(dialog_of(owner), QString::fromUtf8(text.c_str()),
                          QString::fromUtf8(caption.c_str()), style);
    return box.run();
}

std::optional<std::string> QtBackend::open_file(const platform::OpenFileRequest& request) {
    WindowsFileDialog dialog(dialog_of(request.owner), request);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.windows_path();
}

// The wait cursor is on while the program works without handing control back to the window
// system. Its windows take no input meanwhile, so that nothing (Exit, Close, a second Select File)
// can act in the middle of the work; and they are painted once as they stand before it starts, so
// that a box that has just closed does not stay on the screen over them.
void QtBackend::set_wait_cursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        set_dialogs_busy(true);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<TemplateDialog*>(widget);
                dialog && dialog->isVisible()) {
                dialog->repaint();
            }
        }
        QGuiApplication::sync();
    } else {
        // What the user did while the work went on was refused then: it is dropped, not done now.
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        set_dialogs_busy(false);
        QApplication::restoreOverrideCursor();
        launcher_.end();
    }
}

void QtBackend::show_progress(std::uint64_t done, std::uint64_t total) {
    launcher_.show(done, total);
}

void QtBackend::set_dialogs_busy(bool busy) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = dynamic_cast<TemplateDialog*>(widget)) {
            dialog->set_busy(busy);
        }
    }
}

void QtBackend::window_changed(HWND window) {
    if (TemplateDialog* dialog = dialog_of(window)) {
        dialog->update_icon();
    }
}

void QtBackend::minimize(HWND window, bool minimized) {
    if (TemplateDialog* dialog = dialog_of(window)) {
        minimized ? dialog->showMinimized() : dialog->showNormal();
    }
}

void QtBackend::bring_to_front(HWND window) {
    if (TemplateDialog* dialog = dialog_of(window)) {
        if (dialog->isMinimized()) {
            dialog->showNormal();
        }
        dialog->raise();
        dialog->activateWindow();
    }
    // A box or dialog open over it comes along, in front of it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool QtBackend::hand_to_open_program(const std::vector<std::string>& files) {
    return open_program_->hand_over_or_own(files);
}

void QtBackend::take_handed_over(const std::vector<std::string>& files) {
    if (!main_window_) {
        return;
    }
    std::string bytes = packed_handed_over(files);
    COPYDATASTRUCT data;
    data.dwData = handed_over_files_data;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    platform::send_message(main_window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

bool QtBackend::is_iconic(HWND window) {
    TemplateDialog* dialog = dialog_of(window);
    return dialog && dialog->isMinimized();
}

RECT QtBackend::client_rect(HWND window) {
    TemplateDialog* dialog = dialog_of(window);
    if (!dialog) {
        return {};
    }
    return {0, 0, dialog->client().width(), dialog->client().height()};
}

platform::PaintSurface* QtBackend::begin_paint(HWND) {
    return QtSurface::current;
}

void QtBackend::end_paint(HWND) {}

SIZE QtBackend::icon_size() {
    return {32, 32};
}

void QtBackend::on_stream(std::FILE* stream, const char* text, std::size_t length) {
    std::fwrite(text, 1, length, stream);
    std::fflush(stream);
}

void QtBackend::on_exit(int, crt::ExitHow) {
    std::fflush(nullptr);
}

}  // namespace qtbackend
