// The items of the favourites window's pick lists as the window draws them:
// 16 pixels high, the text 2 pixels from the left edge.
#pragma once

#include <QStyledItemDelegate>

namespace tracelon {

class FavItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int ItemHeight = 16;
  static constexpr int TextLeft = 2;
  // An item is drawn from its first MaxDrawnLength characters: far more than
  // the 217 pixels of a list show, and laying out the whole of an item of
  // megabytes (a favourites file of binary bytes) would take seconds at every
  // repaint.
  static constexpr int MaxDrawnLength = 1024;
  static QString DrawnText(const QString& text) { return text.left(MaxDrawnLength); }

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tracelon
