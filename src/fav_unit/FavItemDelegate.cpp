/*
 * Paints a list row by hand, background first and then a single line of text, and gives rows a
 * fixed height.
 */
#include "fav_unit/FavItemDelegate.h"

#include <QPainter>

namespace tracelon {

void FavItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  // The painter belongs to the caller, so the pen and font set below are undone by restore().
  painter->save();
  painter->fillRect(option.rect,
                    option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
  painter->setPen(
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  // Only the left edge moves; the right edge stays at the row's end.
  QRect textRect = option.rect.adjusted(TextLeft, 0, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    DrawnText(index.data(Qt::DisplayRole).toString()));
  painter->restore();
}

// No text is measured, so the cost does not depend on the item's length.
QSize FavItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), ItemHeight};
}

}  // namespace tracelon
