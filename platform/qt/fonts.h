#pragma once
// The fonts the window draws in, whatever fonts the machine has.

#include <QFont>

#include "resources/resources.h"

namespace qtbackend {

// The template's font where the system has it, else one of the same widths (the template's sizes
// were chosen for them), else a proportional sans-serif face; always of the template's size.
QFont dialog_font(const platform::DialogTemplate& dialog);

// The font itself where it is proportional; else a proportional face of the same size. fontconfig
// answers "sans-serif" with a monospaced face where that is the nearest it has (Liberation without
// DejaVu gives Liberation Mono), and the boxes' texts are not meant for one.
QFont proportional(const QFont& font);

}  // namespace qtbackend
