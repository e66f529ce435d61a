/*
 * Paints a list item entirely by itself, as a background and one line of text, without the base
 * class's drawing, and gives every row the same height.
 */
#include "gui/favourites/FavItemDelegate.h"

#include <QPainter>

#include "gui/favourites/FavItemModel.h"

namespace tracelon {

void FavItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  // The pen and font set below must not carry over to the next item drawn with this painter.
  painter->save();
  painter->fillRect(option.rect,
                    option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
  painter->setPen(
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  // Only the left edge moves; the right one stays at the item's end.
  QRect textRect = option.rect.adjusted(TextLeft, 0, 0, 0);
  // The pick lists' model gives the start alone; any other, the whole text.
  const QVariant start = index.data(FavItemModel::DrawnTextRole);
  painter->drawText(
      textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      start.isValid() ? start.toString() : DrawnText(index.data(Qt::DisplayRole).toString()));
  painter->restore();
}

// The text is never measured, so the cost does not grow with its length.
QSize FavItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), ItemHeight};
}

}  // namespace tracelon
