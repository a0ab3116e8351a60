// Files dropped on a dialog, handed to the program as Windows hands them: WM_DROPFILES with the
// dropped files' absolute paths, which the program frees with DragFinish. Each path is the very
// bytes of the file's name, read from the dropped URL; an item that is no file of this machine is
// refused with a box that says why.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>

#include "backend/backend.h"
#include "dropped_url.h"
#include "message_box.h"
#include "template_dialog.h"

namespace qtbackend {
namespace {

// The dropped items, read from the URLs as they were dropped: Qt's own reading of them turns
// bytes that are not UTF-8 into replacement characters, and takes a file of another host for a
// local one.
std::vector<DroppedItem> dropped_items(const QMimeData* data) {
    const QString format = QStringLiteral("text/uri-list");
    if (!data || !data->hasFormat(format)) {
        return {};
    }
    const QByteArray list = data->data(format);
    return read_uri_list({list.constData(), static_cast<std::size_t>(list.size())});
}

// Why the refused items cannot be chosen, in one box.
std::string refusal(const std::vector<DroppedItem>& items) {
    std::string text;
    std::size_t count = 0;
    for (const DroppedItem& item : items) {
        if (!item.problem.empty()) {
            text += "\n" + item.url + ": " + item.problem + ".";
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    return (count == 1 ? "This file cannot be chosen:" : "These files cannot be chosen:") + text;
}

}  // namespace

void TemplateDialog::take_dropped_files() {
    setAcceptDrops(true);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->setAcceptDrops(false);
    }
}

// While the program works, the dialog takes no drop, as it takes no other input.
void TemplateDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (window_->accepts_files && !busy_ && !dropped_items(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TemplateDialog::dragMoveEvent(QDragMoveEvent* event) {
    if (window_->accepts_files && !busy_) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TemplateDialog::dropEvent(QDropEvent* event) {
    std::vector<DroppedItem> items = dropped_items(event->mimeData());
    if (!window_->accepts_files || busy_ || items.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    std::vector<std::string> files;
    for (DroppedItem& item : items) {
        if (item.problem.empty()) {
            files.push_back(std::move(item.path));
        }
    }
    // Posted, as Windows posts it: the file manager that dragged is done with the drop before the
    // program opens its boxes and dialog for it.
    QMetaObject::invokeMethod(
        this,
        [this, refused = refusal(items), files = std::move(files)] {
            if (window_->ended) {
                return;
            }
            if (!refused.empty()) {
                WindowsMessageBox(this, QString::fromUtf8(refused.c_str()),
                                  QStringLiteral("Select File"), MB_ICONWARNING)
                    .run();
            }
            if (!files.empty() && !window_->ended) {
                platform::send_message(window_, WM_DROPFILES,
                                       reinterpret_cast<WPARAM>(new HDROP__{files}), 0);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace qtbackend
