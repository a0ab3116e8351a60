#pragma once
// File names as the open-file dialog shows them. A Linux name is bytes; one that is valid UTF-8
// is shown as its text, as Qt's own folder listing shows it. One that is not (a name from an
// archive made on Windows, say) Qt leaves out of its listing; the dialog shows it with each byte
// that is not part of a valid UTF-8 character written \xHH, a control character written the same
// way and a backslash written \\, so that no two such names look alike.

#include <QString>
#include <string_view>

namespace qtbackend {

// Whether Qt reads the name as text (and so lists it, and can name it in a QString).
bool decodes(std::string_view name);

// The name as the dialog shows it: its text when it decodes, otherwise as above.
QString shown_name(std::string_view name);

}  // namespace qtbackend
