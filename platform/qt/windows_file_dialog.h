#pragma once
// Qt's own open-file dialog, reading what is typed into it as the Windows dialog does and answering
// with a Windows path: a typed folder is entered, a Linux or a Windows path is taken, letter case
// is ignored where no entry has the exact name, and a missing name without extension gets the
// default one. A file whose name Windows cannot express, or that the program could not tell from
// another by letter case, is refused with a message and the dialog stays open.

#include <QFileDialog>
#include <string>

#include "backend/backend.h"

class QLineEdit;
class QPushButton;

namespace qtbackend {

class WindowsFileDialog : public QFileDialog {
  public:
    WindowsFileDialog(QWidget* owner, const platform::OpenFileRequest& request);
    const std::string& windows_path() const { return windows_path_; }

    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fit_columns();

    DWORD max_file_;
    std::string default_ext_;
    bool must_exist_;
    QLineEdit* name_edit_ = nullptr;
    QPushButton* open_button_ = nullptr;
    std::string windows_path_;
};

}  // namespace qtbackend
