/*
 * Serves a flat list of UTF-8 texts to Qt's views, converting an item to QString each time data()
 * is asked for it. Every change goes through items_ between the matching begin and end calls, or
 * is followed by dataChanged, so that the views stay in step with the list.
 */
#include "gui/favourites/FavItemModel.h"

#include <stdexcept>
#include <utility>

#include "gui/favourites/FavItemDelegate.h"

namespace tracelon {

namespace {

QString ToText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The first MaxDrawnLength characters of `utf8`, from no more of its bytes
// than they can take: four a character at most, so that a character the cut
// splits lies beyond them.
QString DrawnStart(std::string_view utf8) {
  // The cut is at 4096 bytes: a plain ASCII item of 5000 bytes becomes 4096 characters, of which
  // DrawnText keeps 1024.
  return FavItemDelegate::DrawnText(ToText(utf8.substr(0, 4 * FavItemDelegate::MaxDrawnLength)));
}

}  // namespace

void FavItemModel::SetItems(FavouritesItems items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

int FavItemModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is an item, and items have no children.
  return parent.isValid() ? 0 : static_cast<int>(items_.Size());
}

QVariant FavItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  // A view into items_, not a copy; it is turned into a QString before data() returns.
  const std::string_view item = items_.At(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return ToText(item);
    case DrawnTextRole:
      return DrawnStart(item);
    default:
      return {};
  }
}

Qt::ItemFlags FavItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool FavItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  try {
    items_.Replace(static_cast<std::size_t>(index.row()), value.toString().toStdString());
  } catch (const std::length_error&) {
    // A text the list refuses as too long counts as a failed edit, and no view is notified.
    return false;
  }
  // DrawnTextRole is made from the same text, so it changes along with the other two.
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, DrawnTextRole});
  return true;
}

bool FavItemModel::insertRows(int row, int count, const QModelIndex& parent) {
  // A row equal to rowCount() is allowed and appends.
  if (parent.isValid() || row < 0 || count < 1 || row > rowCount()) return false;
  // Qt wants the last row included: three rows inserted at 2 are announced as 2 to 4.
  beginInsertRows(parent, row, row + count - 1);
  items_.InsertEmpty(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
  endInsertRows();
  return true;
}

bool FavItemModel::removeRows(int row, int count, const QModelIndex& parent) {
  // Subtracting count avoids the overflow that row + count could cause. With 10 rows and a count
  // of 3, row 7 is the last one accepted.
  if (parent.isValid() || row < 0 || count < 1 || row > rowCount() - count) return false;
  beginRemoveRows(parent, row, row + count - 1);
  items_.Remove(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
  endRemoveRows();
  return true;
}

}  // namespace tracelon
