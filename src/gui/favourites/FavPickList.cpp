#include "gui/favourites/FavPickList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <utility>

#include "gui/ProgramLook.h"
#include "gui/favourites/FavItemDelegate.h"
#include "gui/favourites/FavItemModel.h"

namespace tracelon {

namespace {

// The application's style, but for the pick lists' popup: a list dropped
// below the field, at most maxVisibleItems() rows high. The other kind of
// popup (Fusion's), laid over the field, is as tall as all its items up to
// the screen's height and measures the width of every item each time it
// opens: seconds for a list of a million.
class DropDownStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// One for all pick lists, made over the program's style when the first one
// is made, and kept by the application (a widget does not own its style).
QStyle* PickListStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new DropDownStyle(MakeProgramStyle());
    style->setParent(QCoreApplication::instance());
  }
  return style.data();
}

}  // namespace

FavPickList::FavPickList(QWidget* parent) : QComboBox(parent), model_(new FavItemModel(this)) {
  setStyle(PickListStyle());
  setEditable(false);
  // The width is fixed by the window; the items need not be measured.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMaxVisibleItems(MaxVisibleItems);
  setModel(model_);
  auto* list = new QListView(this);
  list->setUniformItemSizes(true);
  setView(list);
  setItemDelegate(new FavItemDelegate(this));
}

void FavPickList::SetItems(FavouritesItems items) {
  model_->SetItems(std::move(items));
  setCurrentIndex(-1);
}

void FavPickList::SetItems(const QStringList& items) {
  FavouritesItems texts;
  for (const QString& item : items) texts.Append(item.toStdString());
  SetItems(std::move(texts));
}

const FavouritesItems& FavPickList::Texts() const { return model_->Items(); }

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
  const bool focused = hasFocus() && !view()->isVisible();
  if (focused) painter.fillRect(field, palette().brush(QPalette::Highlight));
  painter.setPen(palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
  // The chosen item's start alone: the whole of an item of megabytes is not
  // made into text at every repaint.
  const QString text =
      currentIndex() >= 0
          ? model_->index(currentIndex()).data(FavItemModel::DrawnTextRole).toString()
          : QString();
  painter.drawText(field.adjusted(FavItemDelegate::TextLeft, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace tracelon
