#pragma once
// A message box as Windows shows one: laid out by the text's own lines and at least as wide as its
// caption, of a fixed size, with no icons on its buttons and exactly the frame buttons its style
// has (a close button, except on a Yes/No box: that has no Cancel, so neither Esc nor the frame
// closes it), over its owner or, without one, in the middle of the screen.

#include <QMessageBox>

#include "win32/types.h"

namespace qtbackend {

class WindowsMessageBox : public QMessageBox {
  public:
    WindowsMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT style);
    // Shows the box until a button closes it: IDOK, IDYES or IDNO.
    int run();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool yes_no_;
};

}  // namespace qtbackend
