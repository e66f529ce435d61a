// Copying a table's cells as text that a spreadsheet or an editor takes:
// cells separated by a tab, each row on a line of its own ending with a line
// break, the column headings on the first line. Any QTableWidget or
// QTableView can take it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QAction;

namespace tracelon {

enum class CopiedRows {
  Selected,  // the rows and columns with a selected cell; every row when none is
  All,       // every row, every column
};

// The text of `table`'s rows, in their order, of its columns that are not
// hidden; with a first line of `headings` (one for each column of the
// model, the copied ones taken) unless it is empty. A cell that is not
// selected in a selected row and column is copied empty; a tab or a line
// break inside a cell or a heading becomes a blank.
QString TableText(const QAbstractItemView& table, CopiedRows rows, const QStringList& headings);

// The texts of the table's horizontal header, one for each column.
QStringList ColumnHeadings(const QAbstractItemView& table);

// Ctrl+C and the context menu items "Копировать" (the selection) and
// "Копировать всё" (every row) of one table, both with the headings, put on
// the clipboard. Made by Install; lives as long as the table.
class TableCopy : public QObject {
  Q_OBJECT

 public:
  // Gives `table` the copy actions, in its context menu after the actions it
  // has (its context menu becomes the list of its actions). The headings are
  // the table's own header texts unless `headings` names them (a table whose
  // headings are labels above it).
  static TableCopy& Install(QAbstractItemView& table, QStringList headings = {});

  QAction* Copy() const { return copy_; }        // "Копировать", Ctrl+C
  QAction* CopyAll() const { return copyAll_; }  // "Копировать всё"

  QString SelectionText() const;
  QString AllText() const;

 private:
  TableCopy(QAbstractItemView& table, QStringList headings);
  QStringList Headings() const;

  QAbstractItemView& table_;
  QStringList headings_;
  QAction* copy_;
  QAction* copyAll_;
};

}  // namespace tracelon
