// File names as the open-file dialog shows them: each name that Qt's own listing leaves out is
// shown by the dialog's added rows, and no two of them look alike.

#include "shown_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "temp_folder.h"

namespace {

struct ShownCase {
    std::string name;  // the bytes
    bool decodes;
    std::string shown;  // as UTF-8
};

TEST(ShownName, BytesThatAreNotUtf8ShowAsEscapesAndTextAsItself) {
    const ShownCase rows[] = {
        {"Letter.txt", true, "Letter.txt"},
        {"\xC3\xA9t\xC3\xA9.txt", true, "\xC3\xA9t\xC3\xA9.txt"},
        {"back\\slash", true, "back\\slash"},  // text, shown as Qt shows it
        {"X.AB\xA9", false, "X.AB\\xA9"},
        {"\xFF\xFE.txt", false, "\\xFF\\xFE.txt"},
        // Valid characters around a stray byte stay text.
        {"\xC3\xA9\xA9\xC3\xA9", false, "\xC3\xA9\\xA9\xC3\xA9"},
        // In such a name, a backslash and a control character are escaped too.
        {"\\xA9\xFF", false, "\\\\xA9\\xFF"},
        {"a\nb\xFF", false, "a\\x0Ab\\xFF"},
        // Forms that UTF-8 forbids: overlong, a surrogate, beyond U+10FFFF, cut short.
        {"\xC0\xAF", false, "\\xC0\\xAF"},
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
        {"ab\xE2\x82", false, "ab\\xE2\\x82"},
        {"\xF0\x9F\x94\x91\xFF", false, "\xF0\x9F\x94\x91\\xFF"},
    };
    for (const ShownCase& row : rows) {
        SCOPED_TRACE("shown: " + row.shown);
        EXPECT_EQ(qtbackend::decodes(row.name), row.decodes);
        EXPECT_EQ(qtbackend::shown_name(row.name).toUtf8().toStdString(), row.shown);
    }
}

// Against Qt's own listing: every name of a folder is either listed by Qt or does not decode,
// never both and never neither.
TEST(ShownName, ANameIsListedByQtExactlyWhenItDecodes) {
    TempFolder folder;
    const std::string names[] = {
        "plain.txt",        "\xC3\xA9.txt",         "X.AB\xA9",
        "\xFF\xFE.txt",     "\xEF\xBF\xBD.txt",     "\xC0\xAF.txt",
        "\xED\xA0\x80.txt", "\xF4\x90\x80\x80.txt", "\xF0\x9F\x94\x91.txt"};
    for (const std::string& name : names) {
        std::ofstream(folder.path() / name) << "x";
    }
    const QStringList listed = QDir(QString::fromStdString(folder.path().string()))
                                   .entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::set<std::string> by_qt;
    for (const QString& name : listed) {
        by_qt.insert(QFile::encodeName(name).toStdString());
    }
    for (const std::string& name : names) {
        SCOPED_TRACE("name: " + qtbackend::shown_name(name).toStdString());
        EXPECT_EQ(by_qt.count(name) == 1, qtbackend::decodes(name));
    }
}

}  // namespace
