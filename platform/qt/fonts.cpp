#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace qtbackend {
namespace {

// Faces of the template font's widths, then the common proportional sans-serif faces.
const QStringList& preferred_families() {
    static const QStringList families{QStringLiteral("Microsoft Sans Serif"),
                                      QStringLiteral("Liberation Sans"),
                                      QStringLiteral("Arimo"),
                                      QStringLiteral("Arial"),
                                      QStringLiteral("Nimbus Sans"),
                                      QStringLiteral("DejaVu Sans"),
                                      QStringLiteral("Noto Sans"),
                                      QStringLiteral("Cantarell"),
                                      QStringLiteral("Ubuntu")};
    return families;
}

// A face the system has under this very name, and not of one width for every character.
bool is_proportional(const QString& family) {
    if (QFontDatabase::isFixedPitch(family)) {
        return false;
    }
    const QFontInfo face{QFont(family)};
    return face.family() == family && !face.fixedPitch();
}

}  // namespace

QFont proportional(const QFont& font) {
    if (!QFontInfo(font).fixedPitch()) {
        return font;
    }
    const QStringList installed = QFontDatabase::families();
    QStringList candidates = preferred_families();
    candidates += installed;
    for (const QString& family : candidates) {
        if (installed.contains(family) && is_proportional(family)) {
            QFont chosen = font;
            chosen.setFamilies({family});
            return chosen;
        }
    }
    return font;  // the machine has no proportional face at all
}

QFont dialog_font(const platform::DialogTemplate& dialog) {
    const QStringList installed = QFontDatabase::families();
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    QStringList candidates{QString::fromUtf8(dialog.font.c_str())};
    candidates += preferred_families().mid(0, 5);  // those of the template's widths
    for (const QString& family : candidates) {
        if (installed.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setPointSize(dialog.point_size);
    font.setItalic(dialog.italic);
    return proportional(font);
}

}  // namespace qtbackend
