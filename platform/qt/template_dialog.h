#pragma once
// A modal dialog built from a template: the menu bar above a client area of fixed size, the
// controls at their template positions in tab order, and the keys and window events turned into
// the messages a dialog gets on Windows.

#include <QDialog>
#include <QMenuBar>
#include <QWidget>
#include <map>
#include <vector>

#include "win32/types.h"

class QPushButton;
class QLineEdit;

namespace qtbackend {

class TemplateDialog;

// The client area: where the program paints and the controls sit.
class ClientArea : public QWidget {
  public:
    explicit ClientArea(TemplateDialog& dialog);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    TemplateDialog& dialog_;
};

class TemplateDialog : public QDialog {
  public:
    TemplateDialog(HWND window, QWidget* owner);

    HWND window() const { return window_; }
    ClientArea& client() { return *client_; }
    QWidget* control(int id) const;
    // The system menu's place on Linux: a context menu of the client area.
    void show_system_menu(const QPoint& where);
    void update_icon();
    // Gives the keyboard focus to the first control that is a tab stop.
    void focus_first_tab_stop();
    // Sends a message to the program's window, unless the dialog has ended.
    void send(UINT message, WPARAM wparam, LPARAM lparam);
    // While the program works without handing control back, the dialog takes no input: its
    // controls and menu are disabled, and keys, closing and the system menu do nothing. It is
    // still painted.
    void set_busy(bool busy);
    bool busy() const { return busy_; }
    // Files dropped anywhere on the dialog reach the program as WM_DROPFILES, once it has asked
    // for them with DragAcceptFiles; its edits take no drops of their own.
    void take_dropped_files();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void build_menu();
    void build_controls(SIZE base);
    void fit_labels_to_their_text(const std::vector<QWidget*>& widgets, SIZE base);
    void name_controls_by_their_labels();
    // The id of the control that has the keyboard focus, or 0 when none of them has it.
    int focused_control() const;

    HWND window_;
    ClientArea* client_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    std::map<int, QWidget*> controls_;
    bool busy_ = false;
};

}  // namespace qtbackend
