#include "windows_file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "paths/host_path.h"

namespace qtbackend {

WindowsFileDialog::WindowsFileDialog(QWidget* owner, const platform::OpenFileRequest& request)
    : QFileDialog(owner, QString::fromUtf8(request.title.c_str())), max_file_(request.max_file) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Each display text of the request's list; one without a pattern shows every file.
    QStringList filters;
    for (std::size_t i = 0; i < request.filter.size(); i += 2) {
        const QString pattern = i + 1 < request.filter.size()
                                    ? QString::fromUtf8(request.filter[i + 1].c_str())
                                    : QStringLiteral("*");
        filters << QString::fromUtf8(request.filter[i].c_str()) + QStringLiteral(" (") + pattern +
                       QStringLiteral(")");
    }
    setNameFilters(filters);
    if (!request.initial_dir.empty()) {
        setDirectory(QString::fromUtf8(request.initial_dir.c_str()));
    }
}

void WindowsFileDialog::accept() {
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) {
        return;
    }
    const QByteArray host = chosen.front().toUtf8();
    const winpath::HostToWindows path = winpath::host_to_windows(
        std::string(host.constData(), static_cast<std::size_t>(host.size())));
    QString problem = QString::fromUtf8(path.problem.c_str());
    if (problem.isEmpty() && fileMode() == QFileDialog::ExistingFile &&
        !QFileInfo(chosen.front()).isFile()) {
        problem = QStringLiteral("it is not an existing file");
    }
    if (problem.isEmpty() && path.windows.size() + 1 > max_file_) {
        problem = QStringLiteral("its path is longer than %1 characters").arg(max_file_ - 1);
    }
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("This file cannot be chosen: %1.").arg(problem));
        return;  // the dialog stays open
    }
    windows_path_ = path.windows;
    QFileDialog::accept();
}

}  // namespace qtbackend
