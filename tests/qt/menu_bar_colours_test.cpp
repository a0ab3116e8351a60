// The main dialog's menu bar and its Help menu stay readable whatever the desktop's theme: the
// dialog's colours are the program's own, so the text painted on the bar and in the menu must
// contrast with the background it is painted on (the WCAG ratio of at least 4.5 to 1), measured on
// the pixels of the widgets as Qt paints them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "afx/entry.h"
#include "paths/drives.h"
#include "program_in_process.h"
#include "qt_backend.h"
#include "temp_folder.h"
#include "widget_driver.h"

namespace {

// The whole program on the Qt backend in this (death-test child) process, under the given
// application palette (as a desktop theme sets it).
[[noreturn]] void run_program_with(const QPalette* theme,
                                   const std::function<void(WidgetDriver&)>& steps) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run_program_in_process(steps, {}, [theme] {
        if (theme) {
            QApplication::setPalette(*theme);
        }
    });
}

// WCAG 2 relative luminance and contrast ratio.
double luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text within an area of a widget's picture: the background is the commonest
// colour there, the text the pixel that differs most from it (the inside of a glyph, where
// antialiasing does not blend it with the background).
double text_contrast(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[picture.pixel(x, y) | 0xFF000000u];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    QRgb background = counts.begin()->first;
    for (const auto& [colour, count] : counts) {
        if (count > counts[background]) {
            background = colour;
        }
    }
    double most = 1;
    for (const auto& entry : counts) {
        most = std::max(most, contrast(entry.first, background));
    }
    return most;
}

QDialog* main_dialog() {
    return WidgetDriver::box("KEZMOR Disclaimer") ? nullptr : WidgetDriver::dialog("Kezmor");
}

// The Help title on the bar, and the entries of its menu, each with the contrast of its text.
bool readable(const char* theme_name) {
    auto* bar = main_dialog()->findChild<QMenuBar*>();
    if (!bar || bar->actions().isEmpty() || !bar->actions().front()->menu()) {
        return false;
    }
    QAction* help = bar->actions().front();
    const QImage bar_picture = bar->grab().toImage();
    const double title = text_contrast(bar_picture, bar->actionGeometry(help));
    std::fprintf(stderr, "%s: the bar's Help %.2f:1\n", theme_name, title);
    bool ok = title >= 4.5;
    QMenu* menu = help->menu();
    menu->ensurePolished();
    menu->adjustSize();
    const QImage menu_picture = menu->grab().toImage();
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator()) {
            continue;
        }
        const double ratio = text_contrast(menu_picture, menu->actionGeometry(entry));
        std::fprintf(stderr, "%s: the menu's %s %.2f:1\n", theme_name,
                     entry->text().toUtf8().constData(), ratio);
        ok = ok && ratio >= 4.5;
    }
    return ok;
}

// A dark theme, as Adwaita-dark gives Qt: light text on dark backgrounds in every role.
QPalette dark_theme() {
    QPalette palette;
    const QColor dark(0x35, 0x35, 0x35);
    const QColor darker(0x2a, 0x2a, 0x2a);
    const QColor light(0xee, 0xee, 0xee);
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
        palette.setColor(role, dark);
    }
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase}) {
        palette.setColor(role, darker);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                     QPalette::BrightText, QPalette::Light, QPalette::Midlight}) {
        palette.setColor(role, light);
    }
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// A light theme whose bars are dark (as some desktops' menu bars are).
QPalette light_theme_with_dark_buttons() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(0x20, 0x20, 0x40));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

class MenuBarColours : public testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::create_directories(drive.path() / "KEZMOR");
        std::filesystem::copy_file(KEZMOR_KEY_FILE, drive.path() / "KEZMOR/KEZMOR.DTA");
        setenv("KEZMOR_DRIVE_C", drive.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    }

    FoldersOfChildren children;  // first: made before the folders below, removed after them
    TempFolder drive;
    TempFolder home;
};

TEST_F(MenuBarColours, TheHelpMenuIsReadableUnderEveryTheme) {
    const QPalette dark = dark_theme();
    const QPalette dark_buttons = light_theme_with_dark_buttons();
    const struct {
        const char* name;
        const QPalette* theme;
    } themes[] = {
        {"Qt's own colours", nullptr},
        {"a dark theme", &dark},
        {"a light theme with dark buttons", &dark_buttons},
    };
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        EXPECT_EXIT(run_program_with(theme.theme,
                                     [&theme](WidgetDriver& d) {
                                         d.answer("KEZMOR Disclaimer", QMessageBox::Yes);
                                         d.expect("the menu bar and the Help menu readable",
                                                  [&theme] { return readable(theme.name); });
                                         d.key(1004, Qt::Key_Escape);
                                     }),
                    testing::ExitedWithCode(0), "");
    }
}

}  // namespace
