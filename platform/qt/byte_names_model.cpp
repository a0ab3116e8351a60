/*
 * Adds rows to Qt's file listing for files whose byte names Qt cannot decode, as an identity proxy
 * over Qt's model. list_folder scans one host folder and puts the names found after the rows Qt's
 * model has there, and the other folders pass through unchanged. An added row has no source index:
 * it carries the address of marker_ as its internal pointer, and its place in names_ is its row
 * less the source's row count. The overrides test for that mark first and leave other indexes to
 * the base class.
 */
#include "byte_names_model.h"

#include <sys/stat.h>

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "files/file_calls.h"
#include "shown_name.h"

namespace qtbackend {
namespace {

// The files of a folder whose names Qt does not list. Hidden names stay hidden, as Qt's listing
// hides them; folders are left out, since Qt could not show what is in them.
std::vector<ByteName> names_left_out(const std::string& folder) {
    std::vector<ByteName> names;
    platform::file_calls().scan_named_folder(folder.c_str(), [&](std::string_view name) {
        if (!name.empty() && name.front() != '.' && !decodes(name)) {
            struct stat info {};
            const std::string path = (folder == "/" ? "" : folder) + "/" + std::string(name);
            // stat follows links, so a link to a folder is left out too. When stat fails, as for a
            // dangling link, the name is still listed, with the zeros that info starts with as its
            // size and time.
            if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                names.push_back({shown_name(name), std::string(name), info.st_size, info.st_mtime});
            }
        }
        return true;
    });
    std::sort(names.begin(), names.end(),
              [](const ByteName& a, const ByteName& b) { return a.shown < b.shown; });
    return names;
}

}  // namespace

// Qt's model sorts its rows by changing its layout, and the identity proxy carries each row that
// is kept through the change by that row's place in Qt's model, which an added row does not have.
// The added rows are taken away before the change and given back after it.
void ByteNamesModel::setSourceModel(QAbstractItemModel* source) {
    if (source) {
        // Connected before the base class makes its own connections, and slots run in the order
        // they were connected: the added rows are gone before the proxy records its persistent
        // indexes. The layoutChanged slot is connected after the base's for the same reason. held_
        // takes a copy first because remove_rows empties names_.
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
            held_ = names_;
            remove_rows();
        });
    }
    QIdentityProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::layoutChanged, this,
                [this] { insert_rows(std::exchange(held_, {})); });
    }
}

void ByteNamesModel::list_folder(const QModelIndex& source_folder, const std::string& host_folder) {
    // The old rows go while source_folder_ still names their folder, since remove_rows announces
    // the removal under it.
    remove_rows();
    source_folder_ = source_folder;
    folder_ = host_folder;
    insert_rows(source_folder.isValid() ? names_left_out(host_folder) : std::vector<ByteName>());
}

void ByteNamesModel::remove_rows() {
    if (names_.empty()) {
        return;
    }
    // With the folder's index gone there is no parent to announce a removal under, so the names
    // are dropped without signals.
    if (!source_folder_.isValid()) {
        names_.clear();
        return;
    }
    const int first = first_added_row();
    beginRemoveRows(mapFromSource(source_folder_), first,
                    first + static_cast<int>(names_.size()) - 1);
    // Emptied between begin and end, so that views see the old row count before and the new one
    // after. With 5 rows of Qt's and 2 names, rows 5 to 6 go.
    names_.clear();
    endRemoveRows();
}

// Replaces names_ and does not append to it, so remove_rows must have run before. Names given for
// a folder that is no longer valid are dropped.
void ByteNamesModel::insert_rows(std::vector<ByteName> names) {
    if (names.empty() || !source_folder_.isValid()) {
        return;
    }
    const int first = first_added_row();
    beginInsertRows(mapFromSource(source_folder_), first,
                    first + static_cast<int>(names.size()) - 1);
    names_ = std::move(names);
    endInsertRows();
}

// Asked of the source each time and not kept, so the added rows stay behind Qt's as Qt's model
// fills the folder. It must not use this model's rowCount, which counts the added rows as well.
int ByteNamesModel::first_added_row() const {
    return sourceModel() && source_folder_.isValid() ? sourceModel()->rowCount(source_folder_) : 0;
}

bool ByteNamesModel::is_added(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalPointer() == &marker_;
}

bool ByteNamesModel::is_listed_folder(const QModelIndex& proxy_parent) const {
    // The is_added check must come before the base's mapToSource, which would pass marker_'s
    // address to Qt's model as a pointer of its own.
    return !names_.empty() && source_folder_.isValid() && !is_added(proxy_parent) &&
           QIdentityProxyModel::mapToSource(proxy_parent) == source_folder_;
}

const ByteName* ByteNamesModel::byte_name(const QModelIndex& index) const {
    if (!is_added(index)) {
        return nullptr;
    }
    // With 5 rows of Qt's, row 6 is names_[1]. An index kept from a longer list falls outside the
    // range and gives null.
    const int at = index.row() - first_added_row();
    return at >= 0 && at < static_cast<int>(names_.size()) ? &names_[static_cast<std::size_t>(at)]
                                                           : nullptr;
}

QModelIndex ByteNamesModel::index(int row, int column, const QModelIndex& parent) const {
    if (is_added(parent) || row < 0 || column < 0 || column >= columnCount(parent)) {
        return {};
    }
    if (is_listed_folder(parent)) {
        const int first = first_added_row();
        if (row >= first) {
            return row - first < static_cast<int>(names_.size())
                       ? createIndex(row, column, const_cast<char*>(&marker_))
                       : QModelIndex();
        }
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex ByteNamesModel::parent(const QModelIndex& child) const {
    if (is_added(child)) {
        return mapFromSource(source_folder_);
    }
    return QIdentityProxyModel::parent(child);
}

// Goes by way of parent and index, so a step from Qt's last row reaches the first added one, and a
// step back returns.
QModelIndex ByteNamesModel::sibling(int row, int column, const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    return this->index(row, column, parent(index));
}

int ByteNamesModel::rowCount(const QModelIndex& parent) const {
    if (is_added(parent)) {
        return 0;
    }
    const int rows = QIdentityProxyModel::rowCount(parent);
    return is_listed_folder(parent) ? rows + static_cast<int>(names_.size()) : rows;
}

// An added row maps to the invalid index, which stands for the root in Qt's model; without the
// check a file would seem to have the root's children.
bool ByteNamesModel::hasChildren(const QModelIndex& parent) const {
    return !is_added(parent) && QIdentityProxyModel::hasChildren(parent);
}

QVariant ByteNamesModel::data(const QModelIndex& index, int role) const {
    if (!is_added(index)) {
        return QIdentityProxyModel::data(index, role);
    }
    const ByteName* name = byte_name(index);
    if (!name) {
        return {};
    }
    // The columns are in QFileSystemModel's order: name, size, type, time of change. Roles not
    // handled here, such as the file path, come back empty; byte_name gives the entry with its
    // real bytes.
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (index.column()) {
                case 0:
                    return name->shown;
                case 1:
                    return QLocale::system().formattedDataSize(name->size);
                case 2:
                    return QStringLiteral("File");
                case 3:
                    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(name->modified),
                                                      QLocale::ShortFormat);
                default:
                    return {};
            }
        case QFileSystemModel::FileNameRole:
            return name->shown;
        case Qt::DecorationRole:
            if (index.column() == 0) {
                if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
                    files && files->iconProvider()) {
                    return files->iconProvider()->icon(QAbstractFileIconProvider::File);
                }
            }
            return {};
        case Qt::TextAlignmentRole:
            return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter)
                                       : QVariant();
        default:
            return {};
    }
}

QMap<int, QVariant> ByteNamesModel::itemData(const QModelIndex& index) const {
    // QAbstractItemModel's version collects the roles through data(), which knows the added rows.
    return is_added(index) ? QAbstractItemModel::itemData(index)
                           : QIdentityProxyModel::itemData(index);
}

Qt::ItemFlags ByteNamesModel::flags(const QModelIndex& index) const {
    if (is_added(index)) {
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    return QIdentityProxyModel::flags(index);
}

QModelIndex ByteNamesModel::mapToSource(const QModelIndex& proxy) const {
    // Callers get an invalid index for an added row, the same as for the root, and must tell the
    // two apart before they use it.
    return is_added(proxy) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxy);
}

// Here and in fetchMore, an added row passed on would ask Qt's model about its root.
bool ByteNamesModel::canFetchMore(const QModelIndex& parent) const {
    return !is_added(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void ByteNamesModel::fetchMore(const QModelIndex& parent) {
    if (!is_added(parent)) {
        QIdentityProxyModel::fetchMore(parent);
    }
}

}  // namespace qtbackend
