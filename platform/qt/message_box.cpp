#include "message_box.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QScreen>

namespace qtbackend {
namespace {

QMessageBox::Icon icon_of(UINT style) {
    switch (style & MB_ICONMASK) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The buttons of a box in Windows' order, Yes before No, under any desktop's style: GNOME's
// puts the affirmative button last.
class WindowsButtonOrder : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::WinLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

bool is_yes_no(UINT style) {
    return (style & MB_TYPEMASK) == MB_YESNO;
}

// Room that a title bar takes beside its caption: the window's icon and up to three buttons (some
// window managers show minimise and maximise, greyed, on every window), with their margins.
int title_bar_room(const QFontMetrics& metrics) {
    return 10 * metrics.height();
}

}  // namespace

WindowsMessageBox::WindowsMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                     UINT style)
    : QMessageBox(icon_of(style), caption, text,
                  is_yes_no(style) ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner),
      yes_no_(is_yes_no(style)) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!yes_no_) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    setTextFormat(Qt::PlainText);
    setDefaultButton(yes_no_ ? QMessageBox::Yes : QMessageBox::Ok);  // the first button
    for (QAbstractButton* button : buttons()) {
        button->setIcon(QIcon());
    }
    if (auto* button_box = findChild<QDialogButtonBox*>()) {
        auto* order = new WindowsButtonOrder;  // the application's style, one hint apart
        order->setParent(button_box);
        button_box->setStyle(order);
    }
}

int WindowsMessageBox::run() {
    const int answer = exec();
    if (yes_no_) {
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    }
    return IDOK;
}

void WindowsMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // lays the box out, wrapping lines wider than Qt's limit
    // A Windows box is laid out by the text's own newlines: the wrapping is undone.
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) {
        label->setWordWrap(false);
        label->setMinimumWidth(label->sizeHint().width());
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The layout takes the label's new width now, before the box is mapped, not after.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    adjustSize();
    // The layout fixes the box's size, so the label is widened for a caption wider than the box.
    QFont caption_font = font();
    caption_font.setBold(true);
    const QFontMetrics metrics(caption_font);
    const int missing =
        metrics.horizontalAdvance(windowTitle()) + title_bar_room(metrics) - width();
    if (label && missing > 0) {
        label->setMinimumWidth(label->minimumWidth() + missing);
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        adjustSize();
    }
    // Over an owner that is on screen; otherwise (no owner, or one not shown yet) in the middle of
    // the screen, where Windows puts a box.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible()) {
        owner = nullptr;
    }
    const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
    const QPoint centre = owner      ? owner->geometry().center()
                          : shown_on ? shown_on->availableGeometry().center()
                                     : geometry().center();
    move(centre - rect().center());
}

void WindowsMessageBox::changeEvent(QEvent* event) {
    // A window manager that offers minimising to every window: a box has no minimize box.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        QMetaObject::invokeMethod(
            this, [this] { showNormal(); }, Qt::QueuedConnection);
    }
    QMessageBox::changeEvent(event);
}

void WindowsMessageBox::keyPressEvent(QKeyEvent* event) {
    if (yes_no_ && event->key() == Qt::Key_Escape) {
        event->accept();  // a Yes/No box has no Cancel for Esc to press
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void WindowsMessageBox::closeEvent(QCloseEvent* event) {
    if (yes_no_) {
        event->ignore();  // nor a close button that works
        return;
    }
    QMessageBox::closeEvent(event);
}

}  // namespace qtbackend
