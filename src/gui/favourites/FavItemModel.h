// The items of a favourites pick list as a list model over the list the
// window holds (FavouritesItems): an item becomes a QString only when it is
// asked for, so that a list of a million items costs its UTF-8 text and no
// object an item.
#pragma once

#include <QAbstractListModel>

#include "favourites/FavouritesItems.h"

namespace tracelon {

class FavItemModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The start of an item as the pick list draws it (FavItemDelegate's
  // DrawnText), made from the item's first characters alone.
  static constexpr int DrawnTextRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  const FavouritesItems& Items() const { return items_; }
  // The items replaced by `items`, as a reset of the model.
  void SetItems(FavouritesItems items);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The display and the edit role hold the text.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // New rows are empty items.
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  FavouritesItems items_;
};

}  // namespace tracelon
