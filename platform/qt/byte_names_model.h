#pragma once
// The open-file dialog's folder listing: Qt's own, which leaves out every name that is not valid
// UTF-8, with the files of such names in the folder shown added after Qt's rows. Each added row
// holds the very bytes of its file's name; the dialog shows it by shown_name().

#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <optional>
#include <string>
#include <vector>

namespace qtbackend {

struct ByteName {
    QString shown;
    std::string bytes;  // the name in its folder
    qint64 size = 0;
    qint64 modified = 0;  // seconds since the epoch
};

class ByteNamesModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Lists the files of `host_folder` (the folder of `source_folder` in Qt's model) whose names
    // Qt leaves out, in place of those of the folder listed before.
    void list_folder(const QModelIndex& source_folder, const std::string& host_folder);
    const std::vector<ByteName>& names() const { return names_; }
    const std::string& folder() const { return folder_; }
    // The added name at `index`, if it is one of the added rows.
    const ByteName* byte_name(const QModelIndex& index) const;

    void setSourceModel(QAbstractItemModel* source) override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    void remove_rows();
    void insert_rows(std::vector<ByteName> names);
    bool is_added(const QModelIndex& index) const;
    bool is_listed_folder(const QModelIndex& proxy_parent) const;
    int first_added_row() const;

    QPersistentModelIndex source_folder_;
    std::string folder_;
    std::vector<ByteName> names_;
    std::vector<ByteName> held_;  // the added rows, while Qt's model changes its layout
    char marker_ = 0;             // the added rows' internal pointer: no row of Qt's model has it
};

}  // namespace qtbackend
