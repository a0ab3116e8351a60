#pragma once
// Plays a user on the real widgets: a list of steps, each tried again every few milliseconds
// until it is done, from inside the program's own event loops.

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QMessageBox;
class QWidget;

class WidgetDriver : public QObject {
  public:
    // A step gives the action to take once it is ready, or nothing to be tried again. The driver
    // moves on before it acts, so that an action that opens a nested loop (a box, a dialog) does
    // not stop the steps that follow from running inside it.
    using Action = std::function<void()>;
    using Step = std::function<Action()>;

    void add(std::string what, Step step);
    void start();
    bool finished() const { return next_ >= steps_.size(); }

    // Steps of a user.
    void answer(const std::string& caption, int button);  // a QMessageBox::StandardButton
    void type(int id, const std::string& text);
    void click(int id);
    void key(int id, int qt_key);  // in the control with the given id
    void choose(const std::string& host_path);
    void cancel_file_dialog();
    void menu(int command);
    void system_menu(const std::string& entry);
    // Fails the run with a message when the condition does not hold at this point.
    void expect(std::string what, std::function<bool()> condition);
    // Waits until the condition holds (the program may still be working on its way there).
    void wait_until(std::string what, std::function<bool()> condition);

    static QMessageBox* box(const std::string& caption);
    static QDialog* dialog(const std::string& caption_start);
    static QWidget* control(int id);

  private:
    void tick();

    std::vector<std::pair<std::string, Step>> steps_;
    std::size_t next_ = 0;
    int waited_ = 0;
    QTimer timer_;
};
