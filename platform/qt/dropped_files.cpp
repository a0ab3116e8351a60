// Files dropped on a dialog, handed to the program as Windows hands them: WM_DROPFILES with the
// dropped files' absolute paths, which the program frees with DragFinish.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include "backend/backend.h"
#include "template_dialog.h"

namespace qtbackend {
namespace {

// The local files among the dropped items, as host paths.
std::vector<std::string> local_files(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            const QByteArray path = url.toLocalFile().toUtf8();
            files.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
        }
    }
    return files;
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
    if (window_->accepts_files && !busy_ && !local_files(event->mimeData()).empty()) {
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
    std::vector<std::string> files = local_files(event->mimeData());
    if (!window_->accepts_files || busy_ || files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Posted, as Windows posts it: the file manager that dragged is done with the drop before the
    // program opens its boxes and dialog for it.
    QMetaObject::invokeMethod(
        this,
        [this, files = std::move(files)] {
            if (!window_->ended) {
                platform::send_message(window_, WM_DROPFILES,
                                       reinterpret_cast<WPARAM>(new HDROP__{files}), 0);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace qtbackend
