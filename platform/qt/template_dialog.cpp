#include "template_dialog.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "backend/backend.h"
#include "images.h"
#include "qt_surface.h"
#include "win32/user.h"

namespace qtbackend {
namespace {

QColor to_color(COLORREF colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

// The template's font where the system has it, else a sans-serif font of the same size.
QFont dialog_font(const platform::DialogTemplate& dialog) {
    QFont font;
    if (QFontDatabase::families().contains(QString::fromUtf8(dialog.font.c_str()))) {
        font = QFont(QString::fromUtf8(dialog.font.c_str()));
    } else {
        font = QFont(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(dialog.point_size);
    font.setItalic(dialog.italic);
    return font;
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
    for (const auto& top : menu->items) {
        QMenu* popup = menu_bar_->addMenu(QString::fromUtf8(top.text.c_str()));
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
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id] { send(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 1); });
                widget = edit;
                break;
            }
            case platform::ControlKind::static_text: {
                auto* label = new QLabel(QString::fromUtf8(control.text.c_str()), client_);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
        QRect place = to_pixels(base, control.x, control.y, control.cx, control.cy);
        if (control.kind == platform::ControlKind::static_text) {
            // A font wider than the template's may not clip a label while the client has room.
            place.setWidth(std::min(std::max(place.width(), widget->sizeHint().width()),
                                    client_->width() - place.x()));
        }
        widget->setGeometry(place);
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
    }
}

QWidget* TemplateDialog::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

int TemplateDialog::default_button() const {
    for (const auto& control : window_->dialog->controls) {
        if (control.kind == platform::ControlKind::button &&
            (control.style & 0xF) == BS_DEFPUSHBUTTON) {
            return control.id;
        }
    }
    return IDOK;
}

void TemplateDialog::focus_first_tab_stop() {
    for (const auto& control : window_->dialog->controls) {
        if (control.style & WS_TABSTOP) {
            if (QWidget* widget = this->control(control.id)) {
                widget->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    }
}

void TemplateDialog::show_system_menu(const QPoint& where) {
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

void TemplateDialog::send(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!window_->ended) {
        platform::send_message(window_, message, wparam, lparam);
    }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on a push button presses it; anywhere else it is the default button, or OK.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            } else {
                send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(default_button()), BN_CLICKED), 0);
            }
            return;
        case Qt::Key_Escape:
            send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TemplateDialog::reject() {
    send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    send(WM_CLOSE, 0, 0);
}

void TemplateDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized()) {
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
