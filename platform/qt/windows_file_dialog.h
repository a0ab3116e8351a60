#pragma once
// Qt's own open-file dialog, reading what is typed into it as the Windows dialog does and answering
// with a Windows path: a typed folder is entered, a Linux or a Windows path is taken, letter case
// is ignored where no entry has the exact name, and a missing name without extension gets the
// default one. A file whose name Windows cannot express, or that the program could not tell from
// another by letter case, is refused with a message and the dialog stays open. Files whose names
// are not valid UTF-8 are listed too (see byte_names_model.h), and a name chosen or typed as the
// dialog shows it gives the program that file's very bytes.

#include <QFileDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend.h"

class QAbstractItemView;
class QLineEdit;
class QPushButton;

namespace qtbackend {

class ByteNamesModel;
struct ByteName;

class WindowsFileDialog : public QFileDialog {
  public:
    WindowsFileDialog(QWidget* owner, const platform::OpenFileRequest& request);
    const std::string& windows_path() const { return windows_path_; }

    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fit_columns();
    void offer_initial_file(const std::string& host_folder, bool folder_shown,
                            const std::string& name);
    void take_activation();
    void choose_listed(const ByteName& name);
    // The host path that a name shown for bytes stands for; nothing when `typed` is no such name.
    std::optional<std::string> byte_path(const QString& typed, const std::string& folder) const;

    DWORD max_file_;
    std::string default_ext_;
    bool must_exist_;
    QLineEdit* name_edit_ = nullptr;
    QPushButton* open_button_ = nullptr;
    std::string windows_path_;
    ByteNamesModel* names_ = nullptr;
    std::vector<QAbstractItemView*> views_;
    // A handed file in a folder that Qt cannot show: its whole path as shown, and its bytes.
    std::vector<std::pair<QString, std::string>> shown_paths_;
};

}  // namespace qtbackend
