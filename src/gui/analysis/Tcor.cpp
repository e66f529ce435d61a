#include "gui/analysis/Tcor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "gui/ElidedLabel.h"
#include "gui/FormControls.h"
#include "gui/QtMessageSink.h"
#include "gui/WindowPlacer.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

constexpr int ColumnCount = 4;
constexpr int RowHeight = 18;
constexpr int ColumnWidth = 64;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A number text of the design with the separator in use: "0,05" or "0.05".
QString DesignNumber(const char* fraction) {
  return QStringLiteral("0") + QChar::fromLatin1(DecimalSeparator()) +
         QString::fromLatin1(fraction);
}

}  // namespace

Tcor::Tcor(PlotUnit& unit, PlotHost& main, std::function<void()> plotChanged, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      unit_(unit),
      main_(main),
      plotChanged_(std::move(plotChanged)),
      iter_(std::make_unique<Titer>(unit, plotChanged_)) {
  setObjectName(QStringLiteral("cor"));
  setWindowTitle(QStringLiteral("Анализ"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(280, 461);
  move(490, 216);
  WindowPlacer::Place(*this, WindowPlacer::At({490, 216}));
  // The iteration window opens beside this one.
  WindowPlacer::Place(*iter_, [this](const QSize& outer, const QRect& area) {
    return WindowPlacer::Beside(frameGeometry(), outer, area);
  });
  BuildControls();
  FormCreate();
}

void Tcor::BuildControls() {
  Label3 =
      PlaceLabel(this, "Label3", QStringLiteral("Текущая позиция курсора"), QRect(0, 1, 134, 13));
  Label1 = PlaceLabel(this, "Label1", QStringLiteral("Координата X:"), QRect(8, 16, 73, 13));
  labx = PlaceLabel(this, "labx", QStringLiteral("0"), QRect(88, 16, 280 - 88, 13));
  Label2 = PlaceLabel(this, "Label2", QStringLiteral("Координата Y:"), QRect(8, 32, 73, 13));
  laby = PlaceLabel(this, "laby", QStringLiteral("0"), QRect(88, 32, 280 - 88, 13));
  Bevel1 = PlaceBevel(this, "Bevel1", QRect(0, 48, 297, 2));
  Label7 = PlaceLabel(this, "Label7", QStringLiteral("Функция"), QRect(0, 56, 46, 13));
  fn = new ElidedLabel(QStringLiteral("а"), this);
  fn->setObjectName(QStringLiteral("fn"));
  fn->setGeometry(56, 56, 280 - 56, 13);

  // Flat group boxes with the caption in the frame line, as in the other windows.
  GroupBox1 =
      PlaceGroup(this, "GroupBox1", QStringLiteral("Параметры анализа"), QRect(0, 72, 280, 65));
  Label4 =
      PlaceLabel(GroupBox1, "Label4", QStringLiteral("Промежуток расчёта:"), QRect(8, 16, 110, 13));
  Label5 = PlaceLabel(GroupBox1, "Label5", QStringLiteral("Х "), QRect(8, 32, 10, 13));
  lx = PlaceLabel(GroupBox1, "lx", QStringLiteral("0"), QRect(24, 32, 118 - 24, 13));
  Label6 = PlaceLabel(GroupBox1, "Label6", QStringLiteral("Y"), QRect(8, 48, 7, 13));
  ly = PlaceLabel(GroupBox1, "ly", QStringLiteral("0"), QRect(24, 48, 118 - 24, 13));
  Bevel8 = PlaceBevel(GroupBox1, "Bevel8", QRect(120, 8, 2, 49));
  hl = PlaceLabel(GroupBox1, "hl", QStringLiteral("h="), QRect(168, 18, 12, 13));
  hv = PlaceEdit(GroupBox1, "hv", DesignNumber("05"), QRect(184, 16, 89, 19));
  el = PlaceLabel(GroupBox1, "el", QStringLiteral("epsilon="), QRect(144, 42, 39, 13));
  ev = PlaceEdit(GroupBox1, "ev", DesignNumber("001"), QRect(184, 40, 89, 19));

  gr = PlaceGroup(this, "gr", QStringLiteral("Результат"), QRect(0, 144, 280, 281));
  Bevel2 = PlaceBevel(gr, "Bevel2", QRect(8, 16, 261, 2));
  Bevel3 = PlaceBevel(gr, "Bevel3", QRect(8, 16, 2, 33));
  Bevel4 = PlaceBevel(gr, "Bevel4", QRect(72, 16, 2, 33));
  Bevel5 = PlaceBevel(gr, "Bevel5", QRect(137, 16, 3, 33));
  Bevel6 = PlaceBevel(gr, "Bevel6", QRect(203, 16, 2, 33));
  Bevel7 = PlaceBevel(gr, "Bevel7", QRect(268, 16, 2, 33));
  Label8 = PlaceLabel(gr, "Label8", QStringLiteral("X1"), QRect(32, 27, 13, 13));
  Label9 = PlaceLabel(gr, "Label9", QStringLiteral("X2"), QRect(96, 27, 13, 13));
  Label10 = PlaceLabel(gr, "Label10", QStringLiteral("Метод"), QRect(152, 20, 32, 13));
  Label11 = PlaceLabel(gr, "Label11", QStringLiteral("Деления"), QRect(144, 32, 45, 13));
  Label12 = PlaceLabel(gr, "Label12", QStringLiteral("Метод"), QRect(218, 20, 32, 13));
  Label14 = PlaceLabel(gr, "Label14", QStringLiteral("Хорд"), QRect(224, 32, 25, 13));

  res = new QTableWidget(gr);
  res->setObjectName(QStringLiteral("res"));
  res->setGeometry(8, 48, 262, 185);
  res->horizontalHeader()->hide();
  res->verticalHeader()->hide();
  res->horizontalHeader()->setMinimumSectionSize(1);
  res->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
  res->verticalHeader()->setMinimumSectionSize(1);
  res->verticalHeader()->setDefaultSectionSize(RowHeight);
  res->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  res->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  res->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  res->setEditTriggers(QAbstractItemView::NoEditTriggers);
  res->setSelectionBehavior(QAbstractItemView::SelectRows);
  res->setSelectionMode(QAbstractItemView::ExtendedSelection);
  res->setColumnCount(6);
  res->setRowCount(1);

  CopyRows = new QAction(QStringLiteral("Копировать"), res);
  CopyRows->setObjectName(QStringLiteral("CopyRows"));
  CopyRows->setShortcut(QKeySequence::Copy);
  CopyRows->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  res->addAction(CopyRows);
  ShowIterations = new QAction(QStringLiteral("Итерации…"), res);
  ShowIterations->setObjectName(QStringLiteral("ShowIterations"));
  res->addAction(ShowIterations);
  res->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(ShowIterations, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { OpenIterations(res->currentRow()); }); });
  connect(res, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { RunWindowHandler([this, row] { OpenIterations(row); }); });
  res->installEventFilter(this);
  connect(CopyRows, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { CopyClick(); }); });

  Label13 =
      PlaceLabel(gr, "Label13", QStringLiteral("Знаков после запятой"), QRect(16, 240, 114, 13));
  r = PlaceEdit(gr, "r", QStringLiteral("4"), QRect(136, 236, 25, 19));
  no = new QCheckBox(QStringLiteral("Отображать корни на графике"), gr);
  no->setObjectName(QStringLiteral("no"));
  no->setGeometry(16, 259, 177, 17);
  no->setChecked(true);

  Button1 = PlaceButton(this, "Button1", QStringLiteral("Вычислить"), QRect(24, 432, 75, 25));
  Button2 = PlaceButton(this, "Button2", QStringLiteral("Закрыть"), QRect(184, 432, 75, 25));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { Button2Click(); }); });

  setTabOrder(hv, ev);
  setTabOrder(ev, res);
  setTabOrder(res, r);
  setTabOrder(r, no);
  setTabOrder(no, Button1);
  setTabOrder(Button1, Button2);
}

void Tcor::FormCreate() {
  const auto text = [this](Field field) { return FromUtf8(main_.FieldText(field)); };
  lx->setText(QStringLiteral("[") + text(Field::xme) + QStringLiteral("...") + text(Field::xmae) +
              QStringLiteral("]"));
  ly->setText(QStringLiteral("[") + text(Field::yme) + QStringLiteral("...") + text(Field::ymae) +
              QStringLiteral("]"));
  fn->setText(text(Field::fni) + QStringLiteral("-") + text(Field::fni1) + QStringLiteral("=0"));
  res->setColumnCount(ColumnCount);
  res->setRowCount(0);
}

void Tcor::Button1Click() {
  // The iteration window shows the course of the run that is replaced now.
  iter_->close();
  RunWindowHandler([this] { search_.Run(unit_, main_, *this); });
  if (plotChanged_) plotChanged_();
}

void Tcor::Button2Click() { close(); }

void Tcor::ShowWindow() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Tcor::SetEquation(const QString& equation) { fn->setText(equation); }

void Tcor::SetRanges(const QString& xRange, const QString& yRange) {
  lx->setText(xRange);
  ly->setText(yRange);
}

void Tcor::SetCursor(const QString& x, const QString& y) {
  labx->setText(x);
  laby->setText(y);
}

void Tcor::OpenIterations(int row) {
  if (row < 0 || row >= static_cast<int>(search_.Traces().size())) return;
  iter_->ShowBracket(search_.Traces()[static_cast<size_t>(row)], search_.DigitsArgument());
}

bool Tcor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == res && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunWindowHandler([this] { OpenIterations(res->currentRow()); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QString Tcor::CopyText() const {
  std::set<int> rows;
  for (const QModelIndex& index : res->selectionModel()->selectedIndexes())
    rows.insert(index.row());
  if (rows.empty()) {
    for (int row = 0; row < res->rowCount(); ++row) rows.insert(row);
  }
  QString text;
  for (int row : rows) {
    for (int column = 0; column < res->columnCount(); ++column) {
      if (column > 0) text += QLatin1Char('\t');
      if (const QTableWidgetItem* cell = res->item(row, column)) text += cell->text();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void Tcor::CopyClick() { QApplication::clipboard()->setText(CopyText()); }

std::string Tcor::AnalysisText(AnalysisField field) const {
  switch (field) {
    case AnalysisField::hv:
      return hv->text().toStdString();
    case AnalysisField::ev:
      return ev->text().toStdString();
    case AnalysisField::r:
      return r->text().toStdString();
  }
  return {};
}

bool Tcor::MarksWanted() const { return no->isChecked(); }

void Tcor::ClearTable() {
  res->clearContents();
  res->setRowCount(0);
  res->repaint();
  res->setColumnCount(ColumnCount);
  progressShown_.reset();
}

void Tcor::AppendRow() {
  res->insertRow(res->rowCount());
  ShowProgress();
}

void Tcor::ShowProgress() {
  // The clock by which the commands measure their work.
  const auto now = unit_.work.clock ? unit_.work.clock() : std::chrono::steady_clock::now();
  if (progressShown_ && now - *progressShown_ < ProgressInterval) return;
  progressShown_ = now;
  res->repaint();
  unit_.dr.RepaintNow();
}

void Tcor::SetCell(int column, int row, const std::string& text) {
  if (QTableWidgetItem* cell = res->item(row, column)) {
    cell->setText(FromUtf8(text));
  } else {
    res->setItem(row, column, new QTableWidgetItem(FromUtf8(text)));
  }
}

void Tcor::SetResultCaption(const std::string& caption) { gr->setTitle(FromUtf8(caption)); }

}  // namespace tracelon
