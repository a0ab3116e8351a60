#include "windows_file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <sys/stat.h>

#include "byte_names_model.h"
#include "files/resolve.h"
#include "message_box.h"
#include "shown_name.h"
#include "typed_path.h"

namespace qtbackend {
namespace {

std::string bytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

QString unquoted(const QString& typed) {
    return typed.size() >= 2 && typed.front() == u'"' && typed.back() == u'"'
               ? typed.mid(1, typed.size() - 2)
               : typed;
}

bool exists(const std::string& host) {
    struct stat info {};
    return lstat(host.c_str(), &info) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
    return (folder == "/" ? std::string() : folder) + "/" + name;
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
    names_ = new ByteNamesModel(this);
    setProxyModel(names_);
    auto* files = findChild<QFileSystemModel*>();
    if (files) {
        connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fit_columns(); });
        // Each folder shown is read for the names that Qt leaves out.
        connect(files, &QFileSystemModel::rootPathChanged, this,
                [this, files](const QString& path) {
                    names_->list_folder(files->index(path), bytes(path));
                });
        names_->list_folder(files->index(files->rootPath()), bytes(files->rootPath()));
    }
    // The folder to open in is a Windows path, found the way the program finds names. Qt can show
    // no folder whose path is not valid UTF-8.
    std::string initial_folder;
    bool folder_shown = false;
    if (!request.initial_dir.empty()) {
        if (const auto folder = winpath::resolve(request.initial_dir);
            folder.lookup == winpath::Lookup::found) {
            initial_folder = folder.host;
            if (decodes(folder.host)) {
                setDirectory(QString::fromUtf8(folder.host.c_str()));
                folder_shown = true;
            }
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
        // Qt greys Open for some names as they are typed ("./" on the way to "./a.txt"), and leaves
        // it grey when the field was empty before: after Qt's own look at each change, a name
        // typed makes it pressable again.
        connect(name_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (open_button_ && !text.isEmpty() && !open_button_->isEnabled()) {
                open_button_->setEnabled(true);
            }
        });
    }
    if (!request.initial_file.empty()) {
        offer_initial_file(initial_folder, folder_shown, request.initial_file);
    }
    if (open_button_) {
        open_button_->installEventFilter(this);
    }
    take_activation();
}

// The handed file's name in the name field, as the dialog shows it. In a folder that Qt cannot
// show, the whole path stands there instead.
void WindowsFileDialog::offer_initial_file(const std::string& host_folder, bool folder_shown,
                                           const std::string& name) {
    if (!folder_shown && !host_folder.empty()) {
        const std::string path = joined(host_folder, name);
        shown_paths_.emplace_back(shown_name(path), path);
        if (name_edit_) {
            name_edit_->setText(shown_paths_.back().first);
        }
    } else if (decodes(name)) {
        selectFile(QString::fromUtf8(name.c_str()));
    } else if (name_edit_) {
        name_edit_->setText(shown_name(name));
    }
}

// The list's rows of names that Qt does not list are chosen as Qt chooses its own: Qt would leave
// such a row's name out of the name field (it takes the row for a folder), and on a double-click
// or Enter it would go to the top of the computer (it finds no path for the row).
void WindowsFileDialog::take_activation() {
    QList<QAbstractItemView*> views;
    views << findChild<QListView*>(QStringLiteral("listView"))
          << findChild<QTreeView*>(QStringLiteral("treeView"));
    if (QItemSelectionModel* selection =
            views.front() ? views.front()->selectionModel() : nullptr) {
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this, selection] {
            const QModelIndexList rows = selection->selectedRows();
            const ByteName* name = rows.size() == 1 ? names_->byte_name(rows.front()) : nullptr;
            if (name && name_edit_ && !name_edit_->hasFocus()) {
                name_edit_->setText(name->shown);
            }
        });
    }
    const bool enter_slot = metaObject()->indexOfSlot("_q_enterDirectory(QModelIndex)") >= 0;
    for (QAbstractItemView* view : views) {
        if (!view) {
            continue;
        }
        views_.push_back(view);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        // Any other activation (a style's single click) goes through Qt's handler, for Qt's
        // rows alone.
        if (!enter_slot || !disconnect(view, SIGNAL(activated(QModelIndex)), this,
                                       SLOT(_q_enterDirectory(QModelIndex)))) {
            continue;
        }
        connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
            if (const ByteName* name = names_->byte_name(index)) {
                choose_listed(*name);
                return;
            }
            QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, index));
        });
    }
}

std::optional<std::string> WindowsFileDialog::byte_path(const QString& typed,
                                                        const std::string& folder) const {
    for (const auto& [shown, path] : shown_paths_) {
        if (typed == shown) {
            return path;
        }
    }
    if (names_->folder() == folder) {
        for (const ByteName& name : names_->names()) {
            if (typed == name.shown) {
                return joined(folder, name.bytes);
            }
        }
    }
    return std::nullopt;
}

void WindowsFileDialog::choose_listed(const ByteName& name) {
    if (name_edit_) {
        name_edit_->setText(name.shown);
    }
    accept();
}

bool WindowsFileDialog::eventFilter(QObject* watched, QEvent* event) {
    // A row of a name that Qt does not list, double-clicked or taken with Enter, is chosen here:
    // Qt's views lose track of such a row between the clicks, as its name comes into the name
    // field.
    for (QAbstractItemView* view : views_) {
        const ByteName* name = nullptr;
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            name = names_->byte_name(
                view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (watched == view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                name = names_->byte_name(view->currentIndex());
            }
        }
        if (name) {
            choose_listed(*name);
            return true;
        }
    }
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
    std::string chosen = bytes(typed);
    // A name shown for bytes stands for that file. Another entry whose name is that text (it
    // would hold backslashes) could not be told from it: neither is taken.
    if (const auto path = byte_path(unquoted(typed), context.folder)) {
        const std::string lookalike = bytes(unquoted(typed));
        if (exists(lookalike.starts_with('/') ? lookalike : joined(context.folder, lookalike))) {
            WindowsMessageBox(this,
                              QStringLiteral("This file cannot be chosen: its name reads the "
                                             "same as the name of another entry of its folder."),
                              windowTitle(), MB_ICONWARNING)
                .run();
            return;
        }
        chosen = *path;
    }
    const TypedPath path = interpret_typed_path(chosen, context);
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
