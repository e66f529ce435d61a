/*
 * Sets up a non-editable combo box whose rows are painted by a FavItemDelegate, and paints the
 * closed field itself with the same indent and DrawnText, so both look alike. A current index of
 * -1 stands for no selection throughout.
 */
#include "fav_unit/FavPickList.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "fav_unit/FavItemDelegate.h"

namespace tracelon {

FavPickList::FavPickList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // The width is fixed by the window; the items need not be measured.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* list = new QListView(this);
  // Lets the view measure one row for all, which holds because the delegate gives them the same
  // height.
  list->setUniformItemSizes(true);
  // The list goes in before the delegate, because setItemDelegate hands the delegate to the view
  // in place at that moment.
  setView(list);
  setItemDelegate(new FavItemDelegate(this));
}

void FavPickList::SetItems(const QStringList& items) {
  clear();
  addItems(items);
  // Filling an empty combo box makes Qt select the first item, so the selection is cleared
  // afterwards.
  setCurrentIndex(-1);
}

QStringList FavPickList::Items() const {
  QStringList items;
  items.reserve(count());
  for (int i = 0; i < count(); ++i) items.append(itemText(i));
  return items;
}

void FavPickList::Select(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

QString FavPickList::SelectedText() const {
  return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void FavPickList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);

  QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // While the drop-down is open the field keeps its plain colours, even with focus.
  const bool focused = hasFocus() && !view()->isVisible();
  if (focused) painter.fillRect(field, palette().brush(QPalette::Highlight));
  painter.setPen(palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
  painter.drawText(field.adjusted(FavItemDelegate::TextLeft, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   FavItemDelegate::DrawnText(SelectedText()));
}

}  // namespace tracelon
