#include "template_dialog.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

#include "backend/backend.h"
#include "backend/dialog_manager.h"
#include "fonts.h"
#include "images.h"
#include "layout/text_fit.h"
#include "password_edit.h"
#include "qt_surface.h"
#include "win32/user.h"

namespace qtbackend {
namespace {

QColor to_color(COLORREF colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

// Dialog base units as Windows finds them: the average width of the alphabet, and the height.
SIZE base_units(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect to_pixels(SIZE base, int x, int y, int cx, int cy) {
    return {x * base.cx / 4, y * base.cy / 8, cx * base.cx / 4, cy * base.cy / 8};
}

// A label's text as it is read out: without its mnemonic marks, its spaces run together.
QString accessible_text(const std::string& label) {
    QString text;
    const QString source = QString::fromUtf8(label.c_str());
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == QLatin1Char('&') && i + 1 < source.size()) {
            ++i;
        }
        text += source[i];
    }
    return text.simplified();
}

// The menu bar and its menus in the dialog's colours: a desktop theme's own colours for them (light
// text in a dark theme) would be painted on the dialog's fixed background. Only the selection keeps
// the theme's colours, which are made to go together.
QPalette menu_palette(QPalette palette) {
    const QColor background = to_color(platform::dialog_colors().background);
    const QColor text = to_color(platform::dialog_colors().text);
    // Disabled (while a run works), the text is dimmed halfway to the background.
    const QColor dimmed((text.red() + background.red()) / 2,
                        (text.green() + background.green()) / 2,
                        (text.blue() + background.blue()) / 2);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
            palette.setColor(group, role, background);
        }
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(group, role, group == QPalette::Disabled ? dimmed : text);
        }
    }
    return palette;
}

}  // namespace

ClientArea::ClientArea(TemplateDialog& dialog) : QWidget(&dialog), dialog_(dialog) {
    setAutoFillBackground(false);
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), to_color(platform::dialog_colors().background));
    QtSurface surface(painter);
    QtSurface::current = &surface;
    dialog_.send(WM_PAINT, 0, 0);
    QtSurface::current = nullptr;
}

void ClientArea::resizeEvent(QResizeEvent*) {
    if (!dialog_.isMinimized()) {
        dialog_.send(WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
    }
}

void ClientArea::contextMenuEvent(QContextMenuEvent* event) {
    dialog_.show_system_menu(event->globalPos());
}

TemplateDialog::TemplateDialog(HWND window, QWidget* owner) : QDialog(owner), window_(window) {
    const platform::DialogTemplate& dialog = *window->dialog;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialog.style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dialog.style & WS_MINIMIZEBOX) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    setWindowTitle(QString::fromUtf8(dialog.caption.c_str()));
    setFont(dialog_font(dialog));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, to_color(platform::dialog_colors().background));
    colours.setColor(QPalette::WindowText, to_color(platform::dialog_colors().text));
    setPalette(colours);

    const SIZE base = base_units(font());
    client_ = new ClientArea(*this);
    client_->setFixedSize(dialog.cx * base.cx / 4, dialog.cy * base.cy / 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // no resizing, no maximising
    build_menu();
    if (menu_bar_) {
        layout->setMenuBar(menu_bar_);
    }
    layout->addWidget(client_);
    build_controls(base);
    update_icon();
}

void TemplateDialog::build_menu() {
    const platform::MenuTemplate* menu = platform::resources().menu(window_->dialog->menu);
    if (!menu) {
        return;
    }
    menu_bar_ = new QMenuBar(this);
    const QPalette colours = menu_palette(palette());
    menu_bar_->setPalette(colours);
    for (const auto& top : menu->items) {
        QMenu* popup = menu_bar_->addMenu(QString::fromUtf8(top.text.c_str()));
        popup->setPalette(colours);  // a menu is a window of its own: it inherits no palette
        for (const auto& item : top.popup) {
            const UINT id = item.id;
            QAction* action = popup->addAction(QString::fromUtf8(item.text.c_str()));
            action->setObjectName(QString::number(id));
            connect(action, &QAction::triggered, this,
                    [this, id] { send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); });
        }
    }
}

void TemplateDialog::build_controls(SIZE base) {
    QWidget* previous = nullptr;
    std::vector<QWidget*> built;
    for (const auto& control : window_->dialog->controls) {
        QWidget* widget = nullptr;
        const auto id = static_cast<WORD>(control.id);
        switch (control.kind) {
            case platform::ControlKind::button: {
                auto* button = new QPushButton(QString::fromUtf8(control.text.c_str()), client_);
                // Windows' default-button rules are the dialog's own (keyPressEvent), not Qt's.
                button->setAutoDefault(false);
                button->setDefault(false);
                connect(button, &QPushButton::clicked, this,
                        [this, id] { send(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 1); });
                widget = button;
                break;
            }
            case platform::ControlKind::edit: {
                auto* edit = new QLineEdit(QString::fromUtf8(control.text.c_str()), client_);
                if (control.style & ES_PASSWORD) {
                    edit->setEchoMode(QLineEdit::Password);
                }
                connect(edit, &QLineEdit::textChanged, this, [this, id, edit](const QString& text) {
                    send(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 1);
                    if (edit->echoMode() == QLineEdit::Password) {
                        password_changed(*edit, text);
                    }
                });
                widget = edit;
                break;
            }
            case platform::ControlKind::static_text: {
                // A left-aligned static control wraps its words and clips what does not fit its
                // rectangle, whatever the font.
                auto* label = new QLabel(QString::fromUtf8(control.text.c_str()), client_);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setWordWrap(true);
                widget = label;
                break;
            }
            case platform::ControlKind::static_icon: {
                auto* label = new QLabel(client_);
                if (HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(std::stoi(control.text)))) {
                    label->setPixmap(QPixmap::fromImage(icon_image(*icon, 32)));
                }
                widget = label;
                break;
            }
        }
        widget->setGeometry(to_pixels(base, control.x, control.y, control.cx, control.cy));
        widget->setObjectName(QString::number(control.id));
        if (control.style & WS_TABSTOP) {
            if (previous) {
                setTabOrder(previous, widget);
            }
            previous = widget;
        } else if (control.kind != platform::ControlKind::static_text &&
                   control.kind != platform::ControlKind::static_icon) {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        if (control.id >= 0) {
            controls_[control.id] = widget;
        }
        built.push_back(widget);
    }
    fit_labels_to_their_text(built, base);
    name_controls_by_their_labels();
}

// The template's sizes were chosen for one font; the machine may draw the labels in a wider one,
// or scale them. A label whose text its rectangle would cut grows by the layout rule, measured as
// the label itself lays its text out.
void TemplateDialog::fit_labels_to_their_text(const std::vector<QWidget*>& widgets, SIZE base) {
    const auto box_of = [](const QWidget* widget) {
        const QRect r = widget->geometry();
        return layout::Box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    for (QWidget* widget : widgets) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->text().isEmpty()) {
            continue;
        }
        std::vector<layout::Box> others;
        for (const QWidget* other : widgets) {
            if (other != widget) {
                others.push_back(box_of(other));
            }
        }
        // Advances are fractional where the text is laid out: the whole pixel above, and one
        // more, so that the line does not wrap on a rounding.
        const QFontMetricsF metrics(label->font());
        int line_width = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            line_width = std::max(line_width,
                                  static_cast<int>(std::ceil(metrics.horizontalAdvance(line))) + 1);
        }
        const layout::TextNeed need{line_width,
                                    [label](int width) { return label->heightForWidth(width); }};
        const layout::Box client{0, 0, client_->width(), client_->height()};
        const layout::Box box =
            layout::fit_text(box_of(widget), need, client, others, base.cx / 2).box;
        label->setGeometry(box.left, box.top, box.width(), box.height());
    }
}

// A control that shows no text of its own (an edit) is named by the label above it or to its left,
// as a screen reader would read the dialog.
void TemplateDialog::name_controls_by_their_labels() {
    const auto& controls = window_->dialog->controls;
    for (const auto& control : controls) {
        if (control.kind != platform::ControlKind::edit) {
            continue;
        }
        const platform::ControlTemplate* label = nullptr;
        int nearest = 0;
        for (const auto& other : controls) {
            if (other.kind != platform::ControlKind::static_text) {
                continue;
            }
            const bool above = other.y + other.cy <= control.y + 1 &&
                               other.x < control.x + control.cx && control.x < other.x + other.cx;
            const bool left = other.x + other.cx <= control.x + 1 &&
                              other.y < control.y + control.cy && control.y < other.y + other.cy;
            const int distance =
                above ? control.y - (other.y + other.cy) : control.x - (other.x + other.cx);
            if ((above || left) && (!label || distance < nearest)) {
                label = &other;
                nearest = distance;
            }
        }
        if (label) {
            if (QWidget* widget = this->control(control.id)) {
                widget->setAccessibleName(accessible_text(label->text));
            }
        }
    }
}

QWidget* TemplateDialog::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

int TemplateDialog::focused_control() const {
    QWidget* focused = focusWidget();
    for (const auto& [id, widget] : controls_) {
        if (widget == focused) {
            return id;
        }
    }
    return 0;
}

void TemplateDialog::focus_first_tab_stop() {
    if (QWidget* widget = control(platform::first_tab_stop(*window_->dialog))) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void TemplateDialog::show_system_menu(const QPoint& where) {
    if (busy_) {
        return;
    }
    QMenu menu(this);
    const auto add = [&](const QString& text, UINT_PTR id) {
        connect(menu.addAction(text), &QAction::triggered, this,
                [this, id] { send(WM_SYSCOMMAND, id, 0); });
    };
    if (window_->dialog->style & WS_MINIMIZEBOX) {
        add(QStringLiteral("Minimize"), SC_MINIMIZE);
    }
    add(QStringLiteral("Close"), SC_CLOSE);
    for (const auto& entry : window_->system_menu.appended) {
        if (entry.flags & MF_SEPARATOR) {
            menu.addSeparator();
        } else {
            add(QString::fromUtf8(entry.text.c_str()), entry.id);
        }
    }
    menu.exec(where);
}

void TemplateDialog::update_icon() {
    if (HICON icon = window_->big_icon ? window_->big_icon : window_->small_icon) {
        setWindowIcon(to_icon(*icon));
    }
}

void TemplateDialog::set_busy(bool busy) {
    busy_ = busy;
    client_->setEnabled(!busy);
    if (menu_bar_) {
        menu_bar_->setEnabled(!busy);
    }
}

void TemplateDialog::send(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!window_->ended) {
        platform::send_message(window_, message, wparam, lparam);
    }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    if (busy_) {
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Which command Enter gives is the dialog manager's rule; the focused button that it
            // names is pressed as a click presses it.
            const int focused = focused_control();
            const int command = platform::enter_command(*window_->dialog, focused);
            auto* button = qobject_cast<QPushButton*>(control(command));
            if (button && command == focused) {
                button->click();
            } else {
                send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED), 0);
            }
            return;
        }
        case Qt::Key_Escape:
            send(WM_COMMAND, MAKEWPARAM(platform::escape_command, BN_CLICKED), 0);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TemplateDialog::reject() {
    if (busy_) {
        return;
    }
    send(WM_COMMAND, MAKEWPARAM(platform::escape_command, BN_CLICKED), 0);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!busy_) {
        send(WM_CLOSE, 0, 0);
    }
}

// The dialog has a fixed size, which its size hints tell the window manager; a manager that lets
// an outside resize through them anyway (icewm does) would leave the controls in a corner of a
// larger window. The dialog takes its own size back.
void TemplateDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (event->size() != minimumSize() && minimumSize() == maximumSize() && !isMinimized()) {
        QMetaObject::invokeMethod(
            this, [this] { resize(minimumSize()); }, Qt::QueuedConnection);
    }
}

void TemplateDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized() && !(window_->dialog->style & WS_MINIMIZEBOX)) {
            // A window manager that offers minimising to every window: a dialog without a
            // minimize box stays up, as on Windows.
            QMetaObject::invokeMethod(
                this, [this] { showNormal(); }, Qt::QueuedConnection);
        } else if (isMinimized()) {
            send(WM_SIZE, SIZE_MINIMIZED, 0);
        } else {
            send(WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client_->width()),
                            static_cast<WORD>(client_->height())));
            client_->update();
        }
    }
    QDialog::changeEvent(event);
}

}  // namespace qtbackend
