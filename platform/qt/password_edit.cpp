#include "password_edit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>
#include <cstdlib>

#include "runtime/secret_memory.h"

namespace qtbackend {
namespace {

// How many entries the undo history may hold since it was last cleared: one for each character
// typed or deleted, and one more for each change (a selection or a separator between two runs).
constexpr const char* history_property = "kezmor_history_entries";
constexpr const char* length_property = "kezmor_text_length";

}  // namespace

void overwrite(const QString& text) {
    // The buffer is shared, not copied: the string handed out by text() is the edit's own.
    crt::wipe(const_cast<QChar*>(text.constData()),
              static_cast<std::size_t>(text.capacity()) * sizeof(QChar));
}

void password_changed(QLineEdit& edit, const QString& text) {
    const auto length = static_cast<int>(text.size());
    const int before = edit.property(length_property).toInt();
    const int entries = edit.property(history_property).toInt();
    edit.setProperty(history_property, entries + std::abs(length - before) + 2);
    edit.setProperty(length_property, length);
    if (text.isEmpty()) {
        forget_password(edit);
    }
}

void forget_password(QLineEdit& edit) {
    const QSignalBlocker quiet(edit);
    overwrite(edit.text());
    // Setting the text clears the undo history, whose entries are then made anew from its start:
    // as many harmless ones as it may hold overwrite the characters, and are cleared in turn.
    edit.setText(QString());
    const int entries = edit.property(history_property).toInt();
    edit.insert(QString(entries + 8, QLatin1Char(' ')));
    overwrite(edit.text());
    edit.setText(QString());
    edit.setProperty(history_property, 0);
    edit.setProperty(length_property, 0);
}

}  // namespace qtbackend
