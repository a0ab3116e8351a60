#pragma once
// Qt's own open-file dialog, answering with a Windows path. A file whose name Windows cannot
// express, or that the program could not tell from another by letter case, is refused with a
// message and the dialog stays open.

#include <QFileDialog>
#include <optional>
#include <string>

#include "backend/backend.h"

namespace qtbackend {

class WindowsFileDialog : public QFileDialog {
  public:
    WindowsFileDialog(QWidget* owner, const platform::OpenFileRequest& request);
    const std::string& windows_path() const { return windows_path_; }

    void accept() override;

  private:
    DWORD max_file_;
    std::string windows_path_;
};

}  // namespace qtbackend
