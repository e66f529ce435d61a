/*
 * Builds tab-separated text from a table view and puts it on the clipboard when one of two actions
 * is triggered. TableText gathers the row and column numbers to copy, drops the hidden ones, and
 * then writes the headings and the rows through one shared line writer, which keeps them aligned.
 * TableCopy ties this to a view: its actions read the selection and the headings at the moment
 * they are triggered, so later changes to the table are seen.
 */
#include "gui/TableCopy.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTableView>
#include <set>
#include <utility>

namespace tracelon {

namespace {

// One line of a cell or a heading, without the tabs and line breaks that
// would split it.
QString OneLine(QString text) {
  // Characters are replaced one for one, so a "\r\n" pair becomes two blanks.
  for (QChar& c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
        c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = QLatin1Char(' ');
    }
  }
  return text;
}

bool ColumnHidden(const QAbstractItemView& table, int column) {
  // Views other than QTableView yield a null cast here and count as having no hidden columns.
  const auto* view = qobject_cast<const QTableView*>(&table);
  return view != nullptr && view->isColumnHidden(column);
}

bool RowHidden(const QAbstractItemView& table, int row) {
  const auto* view = qobject_cast<const QTableView*>(&table);
  return view != nullptr && view->isRowHidden(row);
}

void ToClipboard(const QString& text) { QApplication::clipboard()->setText(text); }

}  // namespace

QString TableText(const QAbstractItemView& table, CopiedRows rows, const QStringList& headings) {
  const QAbstractItemModel* model = table.model();
  if (model == nullptr) return {};
  const QModelIndex root = table.rootIndex();
  // Sets drop duplicates and sort, so the text follows the model's order, not the order in which
  // cells were selected.
  std::set<int> rowSet;
  std::set<int> columnSet;
  const QItemSelectionModel* selection = table.selectionModel();
  if (rows == CopiedRows::Selected && selection != nullptr) {
    for (const QModelIndex& index : selection->selectedIndexes()) {
      rowSet.insert(index.row());
      columnSet.insert(index.column());
    }
  }
  // Decided before hidden rows and columns are removed: a selection lying wholly in hidden rows
  // gives no rows, instead of falling back to the whole table.
  const bool whole = rowSet.empty();
  if (whole) {
    for (int row = 0; row < model->rowCount(root); ++row) rowSet.insert(row);
    for (int column = 0; column < model->columnCount(root); ++column) columnSet.insert(column);
  }
  std::erase_if(columnSet, [&table](int column) { return ColumnHidden(table, column); });
  std::erase_if(rowSet, [&table](int row) { return RowHidden(table, row); });

  QString text;
  const auto line = [&text, &columnSet](const auto& cell) {
    bool first = true;
    for (int column : columnSet) {
      if (!first) text += QLatin1Char('\t');
      first = false;
      text += OneLine(cell(column));
    }
    text += QLatin1Char('\n');
  };
  if (!headings.isEmpty()) {
    // Headings are looked up by model column, so a list passed in needs entries for hidden columns
    // too; a column past its end gets an empty heading.
    line([&headings](int column) { return headings.value(column); });
  }
  for (int row : rowSet) {
    line([&](int column) {
      const QModelIndex index = model->index(row, column, root);
      // The sets span a rectangle that the selection may not fill. With cells (0,0) and (1,2)
      // selected, rows 0 and 1 and columns 0 and 2 are written, and (0,2) and (1,0) come out empty
      // to keep the columns in line.
      if (!whole && selection != nullptr && !selection->isSelected(index)) return QString();
      return index.data(Qt::DisplayRole).toString();
    });
  }
  return text;
}

QStringList ColumnHeadings(const QAbstractItemView& table) {
  QStringList headings;
  if (const QAbstractItemModel* model = table.model()) {
    // Hidden columns are included, so that a position in the list equals the model's column
    // number.
    for (int column = 0; column < model->columnCount(table.rootIndex()); ++column)
      headings << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  return headings;
}

TableCopy& TableCopy::Install(QAbstractItemView& table, QStringList headings) {
  // The table becomes the QObject parent and deletes the object, so the caller may ignore the
  // reference returned.
  return *new TableCopy(table, std::move(headings));
}

TableCopy::TableCopy(QAbstractItemView& table, QStringList headings)
    : QObject(&table),
      table_(table),
      headings_(std::move(headings)),
      copy_(new QAction(QStringLiteral("Копировать"), &table)),
      copyAll_(new QAction(QStringLiteral("Копировать всё"), &table)) {
  setObjectName(QStringLiteral("TableCopy"));
  copy_->setObjectName(QStringLiteral("Copy"));
  copyAll_->setObjectName(QStringLiteral("CopyAll"));
  // Ctrl+C wherever the focus is in the table, in place of the view's own,
  // which copies the current cell alone.
  copy_->setShortcut(QKeySequence::Copy);
  copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The order of these two calls is the order of the items in the context menu.
  table_.addAction(copy_);
  table_.addAction(copyAll_);
  table_.setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(copy_, &QAction::triggered, this, [this] { ToClipboard(SelectionText()); });
  connect(copyAll_, &QAction::triggered, this, [this] { ToClipboard(AllText()); });
}

QStringList TableCopy::Headings() const {
  // Header texts are read afresh on each call, not stored, so a renamed column is copied under its
  // new name.
  return headings_.isEmpty() ? ColumnHeadings(table_) : headings_;
}

QString TableCopy::SelectionText() const {
  return TableText(table_, CopiedRows::Selected, Headings());
}

QString TableCopy::AllText() const { return TableText(table_, CopiedRows::All, Headings()); }

}  // namespace tracelon
