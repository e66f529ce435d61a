// A table's cells copied as tab-separated text with its headings, from a
// QTableWidget or any QTableView: which rows and columns the selection
// takes, what a cell that would break the lines becomes, and the actions a
// table gets (Ctrl+C and its context menu).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "gui/TableCopy.h"

using tracelon::CopiedRows;
using tracelon::TableCopy;
using tracelon::TableText;

namespace {

// 3 rows x 3 columns "r0c0" … "r2c2" under the headings "A", "B", "C".
void Fill(QTableWidget& table) {
  table.setColumnCount(3);
  table.setRowCount(3);
  table.setHorizontalHeaderLabels({"A", "B", "C"});
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      table.setItem(row, column, new QTableWidgetItem(QString("r%1c%2").arg(row).arg(column)));
}

using Cells = QList<QPoint>;  // (column, row) of the selected cells

}  // namespace

Q_DECLARE_METATYPE(Cells)

class TableCopyTest : public QObject {
  Q_OBJECT

 private slots:
  void selectionText_data() {
    QTest::addColumn<Cells>("selected");
    QTest::addColumn<int>("hiddenColumn");  // -1: none
    QTest::addColumn<QString>("text");
    const QString headings = "A\tB\tC\n";
    QTest::newRow("nothing selected: every row")
        << Cells{} << -1 << headings + "r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\nr2c0\tr2c1\tr2c2\n";
    QTest::newRow("two whole rows, in the table's order")
        << Cells{{0, 2}, {1, 2}, {2, 2}, {0, 0}, {1, 0}, {2, 0}} << -1
        << headings + "r0c0\tr0c1\tr0c2\nr2c0\tr2c1\tr2c2\n";
    QTest::newRow("one cell: its column's heading") << Cells{{1, 1}} << -1 << "B\nr1c1\n";
    QTest::newRow("cells apart: the rows and columns they span, the rest empty")
        << Cells{{0, 0}, {2, 1}} << -1 << "A\tC\nr0c0\t\n\tr1c2\n";
    QTest::newRow("a hidden column is left out")
        << Cells{} << 1 << "A\tC\nr0c0\tr0c2\nr1c0\tr1c2\nr2c0\tr2c2\n";
  }
  void selectionText() {
    QFETCH(Cells, selected);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, text);
    QTableWidget table;
    Fill(table);
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    for (const QPoint& cell : selected)
      table.selectionModel()->select(table.model()->index(cell.y(), cell.x()),
                                     QItemSelectionModel::Select);
    if (hiddenColumn >= 0) table.setColumnHidden(hiddenColumn, true);
    QCOMPARE(TableText(table, CopiedRows::Selected, tracelon::ColumnHeadings(table)), text);
  }

  // "Копировать всё" takes every row whatever is selected; without headings
  // the rows stand alone.
  void allRowsAndNoHeadings() {
    QTableWidget table;
    Fill(table);
    table.selectRow(1);
    QCOMPARE(TableText(table, CopiedRows::All, {}),
             QString("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\nr2c0\tr2c1\tr2c2\n"));
    QCOMPARE(TableText(table, CopiedRows::Selected, {}), QString("r1c0\tr1c1\tr1c2\n"));
  }

  // A tab or a line break in a cell or a heading would split the text's
  // lines and columns: it becomes a blank.
  void cellsKeepTheLines() {
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"Метод\nДеления", "b − a"});
    model.setItem(0, 0, new QStandardItem("1\t2"));
    model.setItem(0, 1, new QStandardItem("3\n4\r5"));
    QTableView view;
    view.setModel(&model);
    QCOMPARE(TableText(view, CopiedRows::All, tracelon::ColumnHeadings(view)),
             QString("Метод Деления\tb − a\n1 2\t3 4 5\n"));
  }

  // Installed on a table view: "Копировать" and "Копировать всё" after the
  // table's own actions, Ctrl+C for the selection in place of the view's
  // copy of one cell, and the headings that the table's labels say.
  void actionsOnTheTable() {
    QTableWidget table;
    Fill(table);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* own = new QAction("Итерации…", &table);
    table.addAction(own);
    TableCopy& copy = TableCopy::Install(table, {"X", "Y", "Z"});
    QCOMPARE(table.actions(), QList<QAction*>({own, copy.Copy(), copy.CopyAll()}));
    QCOMPARE(copy.Copy()->text(), QString("Копировать"));
    QCOMPARE(copy.CopyAll()->text(), QString("Копировать всё"));
    QCOMPARE(table.contextMenuPolicy(), Qt::ActionsContextMenu);

    table.show();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    table.setFocus();
    table.setCurrentCell(2, 1);
    table.selectRow(2);
    QApplication::clipboard()->clear();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("X\tY\tZ\nr2c0\tr2c1\tr2c2\n"));
    copy.CopyAll()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), copy.AllText());
    QVERIFY(copy.AllText().startsWith("X\tY\tZ\nr0c0\t"));
  }
};

QTEST_MAIN(TableCopyTest)
#include "TableCopyTest.moc"
