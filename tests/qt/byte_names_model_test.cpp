// The open-file dialog's listing: Qt's own folder model with the files whose names are not UTF-8
// added after its rows. Qt's model tester checks the listing's consistency while Qt's model loads
// and sorts the folder under it; the added rows are checked against the names written.

#include "byte_names_model.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileSystemModel>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

std::vector<std::string>& model_failures() {
    static std::vector<std::string> failures;
    return failures;
}

void note_failures(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("FAIL!"))) {
        model_failures().push_back(text.toStdString());
    }
}

class ByteNamesModel : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "byte_names_model_test";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() { delete application; }
    static QApplication* application;
};
QApplication* ByteNamesModel::application = nullptr;

// Lets Qt's model load the folder in its own thread, as long as it needs up to a generous bound.
void wait_for_rows(QFileSystemModel& files, const QModelIndex& folder, int rows) {
    for (int i = 0; i < 3000 && files.rowCount(folder) < rows; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::vector<std::string> rows_shown(const QAbstractItemModel& model, const QModelIndex& parent) {
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        rows.push_back(model.index(row, 0, parent).data().toString().toStdString());
    }
    return rows;
}

TEST_F(ByteNamesModel, ListsTheNamesQtLeavesOutAfterQtsOwnAndStaysConsistent) {
    TempFolder root;
    const std::string folder = (root.path() / "Docs").string();
    const std::string other = (root.path() / "Other").string();
    std::filesystem::create_directories(root.path() / "Docs/sub");
    std::filesystem::create_directories(root.path() / "Docs/\xFE");  // a folder: not listed
    std::filesystem::create_directories(root.path() / "Other");
    for (const char* name : {"a.txt", "b.txt", "X.AB\xA9", "\xFF.txt", ".\xFF hidden"}) {
        std::ofstream(root.path() / "Docs" / name) << name;
    }
    const QtMessageHandler standard = qInstallMessageHandler(note_failures);

    QFileSystemModel files;
    files.setRootPath(QString::fromStdString(folder));
    qtbackend::ByteNamesModel names;
    names.setSourceModel(&files);
    QAbstractItemModelTester tester(&names,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex source_folder = files.index(QString::fromStdString(folder));
    names.list_folder(source_folder, folder);
    wait_for_rows(files, source_folder, 3);
    files.sort(0, Qt::DescendingOrder);
    // Qt's model loads and sorts in a thread of its own, at the pace of a busy machine.
    for (int i = 0; i < 3000 && rows_shown(names, names.mapFromSource(source_folder)).size() < 5;
         ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    const QModelIndex shown = names.mapFromSource(source_folder);
    // Qt's rows in Qt's order, then the added ones, in the order of their shown names.
    std::vector<std::string> rows = rows_shown(names, shown);
    ASSERT_EQ(rows.size(), 5u);
    std::sort(rows.begin(), rows.begin() + 3);
    EXPECT_EQ(rows, (std::vector<std::string>{"a.txt", "b.txt", "sub", "X.AB\\xA9", "\\xFF.txt"}));
    const QModelIndex added = names.index(3, 0, shown);
    ASSERT_NE(names.byte_name(added), nullptr);
    EXPECT_EQ(names.byte_name(added)->bytes, "X.AB\xA9");
    EXPECT_EQ(names.byte_name(names.index(4, 0, shown))->bytes, "\xFF.txt");
    EXPECT_EQ(names.byte_name(names.index(2, 0, shown)), nullptr);
    EXPECT_EQ(names.parent(added), shown);
    EXPECT_FALSE(names.mapToSource(added).isValid());
    EXPECT_FALSE(names.hasChildren(added));
    EXPECT_EQ(names.index(5, 0, shown), QModelIndex());

    // Another folder shown: the added rows go with the folder they were listed for.
    const QModelIndex source_other = files.index(QString::fromStdString(other));
    names.list_folder(source_other, other);
    EXPECT_EQ(names.rowCount(shown), 3);
    EXPECT_TRUE(names.names().empty());

    qInstallMessageHandler(standard);
    EXPECT_TRUE(model_failures().empty()) << model_failures().front();
}

}  // namespace
