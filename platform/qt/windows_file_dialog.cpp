#include "windows_file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "files/resolve.h"
#include "message_box.h"
#include "typed_path.h"

namespace qtbackend {
namespace {

std::string bytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

}  // namespace

WindowsFileDialog::WindowsFileDialog(QWidget* owner, const platform::OpenFileRequest& request)
    : QFileDialog(owner, QString::fromUtf8(request.title.c_str())),
      max_file_(request.max_file),
      default_ext_(request.def_ext),
      must_exist_(request.flags & OFN_FILEMUSTEXIST) {
    setOption(QFileDialog::DontUseNativeDialog);
    // Whether a typed name exists is decided here, not by Qt, which knows neither letter case nor
    // Windows paths and would keep Open disabled for them.
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setViewMode(QFileDialog::Detail);
    // Each display text of the request's list is shown as it is; one without a pattern shows every
    // file, as "*.*" does on Windows.
    setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (std::size_t i = 0; i < request.filter.size(); i += 2) {
        const QString pattern = i + 1 < request.filter.size()
                                    ? QString::fromUtf8(request.filter[i + 1].c_str())
                                    : QStringLiteral("*");
        filters << QString::fromUtf8(request.filter[i].c_str()) + QStringLiteral(" (") + pattern +
                       QStringLiteral(")");
    }
    setNameFilters(filters);
    // The folder to open in is a Windows path, found the way the program finds names.
    if (!request.initial_dir.empty()) {
        if (const auto folder = winpath::resolve(request.initial_dir);
            folder.lookup == winpath::Lookup::found) {
            setDirectory(QString::fromUtf8(folder.host.c_str()));
        }
    }

    name_edit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        open_button_ = buttons->button(QDialogButtonBox::Open);
        for (QAbstractButton* button : buttons->buttons()) {
            button->setIcon(QIcon());
        }
    }
    if (name_edit_) {
        name_edit_->installEventFilter(this);
    }
    if (!request.initial_file.empty()) {
        selectFile(QString::fromUtf8(request.initial_file.c_str()));
    }
    if (open_button_) {
        open_button_->installEventFilter(this);
    }
    if (auto* files = findChild<QFileSystemModel*>()) {
        connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fit_columns(); });
    }
}

bool WindowsFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Open stays pressable while a name is typed: only accept() can tell what the name is.
    if (watched == open_button_ && event->type() == QEvent::EnabledChange && name_edit_ &&
        !open_button_->isEnabled() && !name_edit_->text().isEmpty()) {
        open_button_->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
}

// The columns as wide as their contents, and the dialog wide enough to show them, within the
// screen.
void WindowsFileDialog::fit_columns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return;
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    for (int column = 0; column < header->count(); ++column) {
        view->resizeColumnToContents(column);
    }
    const int missing = header->length() - view->viewport()->width();
    if (missing > 0) {
        const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
        const int room = shown_on ? shown_on->availableGeometry().width() : width() + missing;
        resize(std::min(width() + missing, room), height());
    }
}

void WindowsFileDialog::accept() {
    QString typed = name_edit_ ? name_edit_->text() : QString();
    if (typed.isEmpty()) {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) {
            return;
        }
        typed = chosen.front();
    }
    TypedPathContext context;
    context.folder = bytes(directory().absolutePath());
    context.home = bytes(QDir::homePath());
    context.default_ext = default_ext_;
    context.must_exist = must_exist_;
    context.max_path = max_file_;
    const TypedPath path = interpret_typed_path(bytes(typed), context);
    switch (path.kind) {
        case TypedPath::Kind::folder:
            setDirectory(QString::fromUtf8(path.host.c_str()));
            if (name_edit_) {
                name_edit_->clear();
            }
            return;
        case TypedPath::Kind::refused:
            WindowsMessageBox(this,
                              QStringLiteral("This file cannot be chosen: %1.")
                                  .arg(QString::fromUtf8(path.problem.c_str())),
                              windowTitle(), MB_ICONWARNING)
                .run();
            return;  // the dialog stays open
        case TypedPath::Kind::file:
            windows_path_ = path.windows;
            QDialog::accept();
            return;
    }
}

}  // namespace qtbackend
