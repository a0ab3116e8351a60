#pragma once
// A password entry leaves no copy of what it held inside the edit itself. Qt's line edit keeps its
// text in a buffer that shrinks in place as characters are deleted (the deleted ones stay beyond
// its end), and an undo history of every character typed or deleted, one an entry. When the entry
// is emptied, by the user or by the program, both are overwritten.

#include <QString>

class QLineEdit;

namespace qtbackend {

// To be told of each change of a password edit's text: counts what its undo history may hold,
// and forgets it all once the text is empty.
void password_changed(QLineEdit& edit, const QString& text);

// Overwrites what the edit holds and leaves it empty, telling no one (the text has been told
// empty, or is about to be given).
void forget_password(QLineEdit& edit);

// Overwrites the buffer of a string, and of every copy that shares it, to its capacity.
void overwrite(const QString& text);

}  // namespace qtbackend
