// A pick list of the favourites window: a drop-down list the user can only
// choose from, never type into, drawn by the window: every item, and the
// chosen one in the closed list, as its text 2 pixels from the left edge on
// rows 16 pixels high.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace tracelon {

class FavPickList : public QComboBox {
  Q_OBJECT

 public:
  explicit FavPickList(QWidget* parent = nullptr);

  // The items replaced by `items`, none selected.
  void SetItems(const QStringList& items);
  // All items in order.
  QStringList Items() const;

  // Selects the item at `index`, or none when the list has no such item.
  // Raises no change event (only the user's choice does).
  void Select(int index);
  // The text of the selected item; empty without a selection.
  QString SelectedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tracelon
