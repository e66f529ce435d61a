// A pick list of the favourites window: a drop-down list the user can only
// choose from, never type into, drawn by the window: every item, and the
// chosen one in the closed list, as its text 2 pixels from the left edge on
// rows 16 pixels high. The list drops down below the field and shows at most
// MaxVisibleItems rows, with a scroll bar beyond; opening it costs the same
// with a million items as with ten.
#pragma once

#include <QComboBox>
#include <QStringList>

#include "favourites/FavouritesItems.h"

namespace tracelon {

class FavItemModel;

class FavPickList : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int MaxVisibleItems = 20;

  explicit FavPickList(QWidget* parent = nullptr);

  // The items replaced by `items`, none selected.
  void SetItems(FavouritesItems items);
  void SetItems(const QStringList& items);
  // All items in order, as the list holds them.
  const FavouritesItems& Texts() const;
  // All items in order, one string each.
  QStringList Items() const;

  // Selects the item at `index`, or none when the list has no such item.
  // Raises no change event (only the user's choice does).
  void Select(int index);
  // The text of the selected item; empty without a selection.
  QString SelectedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FavItemModel* model_;
};

}  // namespace tracelon
