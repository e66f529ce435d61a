/*
 * Runs the root analysis from its own tool window: it takes the step, tolerance and digits as
 * text, starts the search and shows the result in a four-column table. A press of Button1 closes
 * the windows that show the old run, keeps the input texts and epsilon of the new one, and hands
 * the search this window itself. After that a table row is the index of a trace in search_, which
 * the iteration window, the method lab and the reports are opened with. What they show of the
 * run's equation and epsilon comes from the kept values, so later edits in the fields do not alter
 * it.
 */
#include "gui/analysis/Tcor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "gui/ElidedLabel.h"
#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/QtMessageSink.h"
#include "gui/TableCopy.h"
#include "gui/WindowFrame.h"
#include "gui/WindowPlacer.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"
#include "roots/IterationText.h"

namespace tracelon {

namespace {

// The columns the table is cut to; AlignColumns needs as many separators, Headings as many texts,
// and ReportRecord reads this many cells of a row.
constexpr int ColumnCount = 4;
constexpr int RowHeight = 18;
constexpr int ColumnWidth = 64;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The edit's text at start-up, with the separator in use.
QString DesignNumber(AnalysisField field) {
  // The separator is asked for at the call, so the text has the one in force when the edit is
  // built.
  return FromUtf8(DesignText(field, DecimalSeparator()));
}

}  // namespace

// The iteration window is given the member plotChanged_, because the parameter has been moved from
// by then. Members are initialised in the order of their declaration, so plotChanged_ must stay
// declared before iter_.
Tcor::Tcor(PlotUnit& unit, PlotHost& main, std::function<void()> plotChanged, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      unit_(unit),
      main_(main),
      plotChanged_(std::move(plotChanged)),
      iter_(std::make_unique<Titer>(unit, plotChanged_)) {
  setObjectName(QStringLiteral("cor"));
  // A frame with a close button only: no resizing borders, in keeping with the fixed size below.
  AskForFrame(*this, {.closeBox = true});
  setWindowTitle(QStringLiteral("Анализ"));
  // Closing this window does not count when Qt decides whether the last window is gone and the
  // program should quit.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Smallest and largest size are now equal, by which WindowPlacer::FitArea knows to leave the
  // size alone, even on a small screen.
  setFixedSize(280, 461);
  move(490, 216);
  // The given point is where the frame's corner goes, not the client area's, and it is moved if
  // the window would reach past the free area there.
  WindowPlacer::Place(*this, WindowPlacer::At({490, 216}));
  // The iteration window opens where it leaves this window and the plot box
  // in view, else where it covers the least of them; beside this one where
  // that is as good.
  WindowPlacer::Place(*iter_, [this](const QSize& outer, const QRect& area) {
    // Called at each look of the placer, not now, so it sees where this window is at that time and
    // a plot box set after construction. With no side borders and x at 490 this window ends at
    // 769, and Beside proposes 770 if there is room on the right.
    const QRect frame = WindowPlacer::FrameRect(*this);
    std::vector<QRect> shown;
    // A hidden window hides nothing worth keeping in view, but its frame still serves as the
    // anchor for Beside.
    if (isVisible()) shown.push_back(frame);
    // The box's own position counts from its parent, so its corner is mapped to the screen, where
    // the other rectangles are measured.
    if (plotBox_ != nullptr && plotBox_->isVisible())
      shown.emplace_back(plotBox_->mapToGlobal(QPoint(0, 0)), plotBox_->size());
    return WindowPlacer::LeastCovering(outer, area, shown,
                                       WindowPlacer::Beside(frame, outer, area));
  });
  // Must come before FormCreate, which writes to the labels and the table made here.
  BuildControls();
  UseProgramFont(*this);
  // The wait window while a report is made.
  reports_.SetWorking([this](bool working) { working ? main_.ShowWait() : main_.CloseWait(); });
  FormCreate();
}

// Builds the controls at fixed pixel places and connects them. The order matters in two places:
// actions appear in the table's menu as they are added, and the tab chain needs its controls to
// exist.
void Tcor::BuildControls() {
  Label3_ =
      PlaceLabel(this, "Label3", QStringLiteral("Текущая позиция курсора"), QRect(0, 1, 134, 13));
  Label1_ = PlaceLabel(this, "Label1", QStringLiteral("Координата X:"), QRect(8, 16, 73, 13));
  // The value label runs from 88 to the window's right edge, 192 pixels, to leave room for long
  // numbers.
  labx_ = PlaceLabel(this, "labx", QStringLiteral("0"), QRect(88, 16, 280 - 88, 13));
  Label2_ = PlaceLabel(this, "Label2", QStringLiteral("Координата Y:"), QRect(8, 32, 73, 13));
  laby_ = PlaceLabel(this, "laby", QStringLiteral("0"), QRect(88, 32, 280 - 88, 13));
  Bevel1_ = PlaceBevel(this, "Bevel1", QRect(0, 48, 297, 2));
  Label7_ = PlaceLabel(this, "Label7", QStringLiteral("Функция"), QRect(0, 56, 46, 13));
  fn_ = new ElidedLabel(QStringLiteral("а"), this);
  fn_->setObjectName(QStringLiteral("fn"));
  fn_->setGeometry(56, 56, 280 - 56, 13);

  // Flat group boxes with the caption in the frame line, as in the other windows.
  GroupBox1_ =
      PlaceGroup(this, "GroupBox1", QStringLiteral("Параметры анализа"), QRect(0, 72, 280, 65));
  Label4_ = PlaceLabel(GroupBox1_, "Label4", QStringLiteral("Промежуток расчёта:"),
                       QRect(8, 16, 110, 13));
  Label5_ = PlaceLabel(GroupBox1_, "Label5", QStringLiteral("Х "), QRect(8, 32, 10, 13));
  lx_ = PlaceLabel(GroupBox1_, "lx", QStringLiteral("0"), QRect(24, 32, 118 - 24, 13));
  Label6_ = PlaceLabel(GroupBox1_, "Label6", QStringLiteral("Y"), QRect(8, 48, 7, 13));
  ly_ = PlaceLabel(GroupBox1_, "ly", QStringLiteral("0"), QRect(24, 48, 118 - 24, 13));
  Bevel8_ = PlaceBevel(GroupBox1_, "Bevel8", QRect(120, 8, 2, 49));
  hl_ = PlaceLabel(GroupBox1_, "hl", QStringLiteral("h="), QRect(168, 18, 12, 13));
  hv_ = PlaceEdit(GroupBox1_, "hv", DesignNumber(AnalysisField::hv), QRect(184, 16, 89, 19), {hl_});
  el_ = PlaceLabel(GroupBox1_, "el", QStringLiteral("epsilon="), QRect(144, 42, 39, 13));
  ev_ = PlaceEdit(GroupBox1_, "ev", DesignNumber(AnalysisField::ev), QRect(184, 40, 89, 19), {el_});

  gr_ = PlaceGroup(this, "gr", QStringLiteral("Результат"), QRect(0, 144, 280, 281));
  Bevel2_ = PlaceBevel(gr_, "Bevel2", QRect(8, 16, 261, 2));
  Bevel3_ = PlaceBevel(gr_, "Bevel3", QRect(8, 16, 2, 33));
  Bevel4_ = PlaceBevel(gr_, "Bevel4", QRect(72, 16, 2, 33));
  // This separator and the three after it also set the column widths: AlignColumns reads their
  // positions, so moving one moves a grid line.
  Bevel5_ = PlaceBevel(gr_, "Bevel5", QRect(137, 16, 3, 33));
  Bevel6_ = PlaceBevel(gr_, "Bevel6", QRect(203, 16, 2, 33));
  Bevel7_ = PlaceBevel(gr_, "Bevel7", QRect(268, 16, 2, 33));
  Label8_ = PlaceLabel(gr_, "Label8", QStringLiteral("X1"), QRect(32, 27, 13, 13));
  Label9_ = PlaceLabel(gr_, "Label9", QStringLiteral("X2"), QRect(96, 27, 13, 13));
  Label10_ = PlaceLabel(gr_, "Label10", QStringLiteral("Метод"), QRect(152, 20, 32, 13));
  Label11_ = PlaceLabel(gr_, "Label11", QStringLiteral("Деления"), QRect(144, 32, 45, 13));
  Label12_ = PlaceLabel(gr_, "Label12", QStringLiteral("Метод"), QRect(218, 20, 32, 13));
  Label14_ = PlaceLabel(gr_, "Label14", QStringLiteral("Хорд"), QRect(224, 32, 25, 13));

  res_ = new QTableWidget(gr_);
  res_->setObjectName(QStringLiteral("res"));
  res_->setGeometry(8, 48, 262, 185);
  // The labels above the table stand in for its header; Headings collects their texts for copying.
  res_->horizontalHeader()->hide();
  res_->verticalHeader()->hide();
  // Without this the style's own minimum could keep a column wider than AlignColumns asks.
  res_->horizontalHeader()->setMinimumSectionSize(1);
  res_->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
  res_->verticalHeader()->setMinimumSectionSize(1);
  res_->verticalHeader()->setDefaultSectionSize(RowHeight);
  res_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  res_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  res_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  res_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  res_->setSelectionBehavior(QAbstractItemView::SelectRows);
  res_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Holds only until the constructor calls FormCreate, which cuts the table to ColumnCount columns
  // and no rows.
  res_->setColumnCount(6);
  res_->setRowCount(1);
  res_->setAccessibleName(QStringLiteral("Результат"));
  res_->setToolTip(QStringLiteral("Двойной щелчок по строке — итерации методов"));

  CopyRows_ = new QAction(QStringLiteral("Копировать"), res_);
  CopyRows_->setObjectName(QStringLiteral("CopyRows"));
  CopyRows_->setShortcut(QKeySequence::Copy);
  // Limits the copy shortcut to when the table has the focus, so that the edits keep their own
  // copying of text.
  CopyRows_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  res_->addAction(CopyRows_);
  CopyWithHeadings_ = new QAction(QStringLiteral("Копировать с заголовками"), res_);
  CopyWithHeadings_->setObjectName(QStringLiteral("CopyWithHeadings"));
  res_->addAction(CopyWithHeadings_);
  ShowIterations_ = new QAction(QStringLiteral("Итерации…"), res_);
  ShowIterations_->setObjectName(QStringLiteral("ShowIterations"));
  res_->addAction(ShowIterations_);
  ShowMethods_ = new QAction(QStringLiteral("Методы…"), res_);
  ShowMethods_->setObjectName(QStringLiteral("ShowMethods"));
  res_->addAction(ShowMethods_);
  // With no current row currentRow gives -1, which OpenMethods turns away; OpenIterations does the
  // same.
  connect(ShowMethods_, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { OpenMethods(res_->currentRow()); }); });
  connect(iter_.get(), &Titer::MethodsWanted, this,
          [this](int row) { RunWindowHandler([this, row] { OpenMethods(row); }); });
  // The menu is made from the table's actions, so each action added to res_ becomes an entry
  // without further code.
  res_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(ShowIterations_, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { OpenIterations(res_->currentRow()); }); });
  connect(res_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { RunWindowHandler([this, row] { OpenIterations(row); }); });
  // Lets eventFilter see the table's keys before the table handles them.
  res_->installEventFilter(this);
  connect(res_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    // The signal also comes when the current cell moves sideways; only a change of row gives
    // another trace to show.
    if (row != previous) RunWindowHandler([this, row] { FollowRow(row); });
  });
  connect(CopyRows_, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { CopyClick(); }); });
  connect(CopyWithHeadings_, &QAction::triggered, this, [this] {
    RunWindowHandler([this] {
      QApplication::clipboard()->setText(TableText(*res_, CopiedRows::Selected, Headings()));
    });
  });
  // Called after the copy and window actions, so the report entries stand below them in the menu.
  BuildReportActions();

  Label13_ =
      PlaceLabel(gr_, "Label13", QStringLiteral("Знаков после запятой"), QRect(16, 240, 114, 13));
  r_ = PlaceEdit(gr_, "r", DesignNumber(AnalysisField::r), QRect(136, 236, 25, 19), {Label13_});
  no_ = new QCheckBox(QStringLiteral("Отображать корни на графике"), gr_);
  no_->setObjectName(QStringLiteral("no"));
  no_->setGeometry(16, 259, 177, 17);
  no_->setChecked(true);

  Button1_ = PlaceButton(this, "Button1", QStringLiteral("Вычислить"), QRect(24, 432, 75, 25));
  Button2_ = PlaceButton(this, "Button2", QStringLiteral("Закрыть"), QRect(184, 432, 75, 25));
  // Connected without RunWindowHandler, as Button1Click wraps just its search in it and does the
  // rest outside.
  connect(Button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { Button2Click(); }); });

  // Each call puts its second control right after its first, so the chain has to be built from
  // front to back.
  setTabOrder(hv_, ev_);
  setTabOrder(ev_, res_);
  setTabOrder(res_, r_);
  setTabOrder(r_, no_);
  setTabOrder(no_, Button1_);
  setTabOrder(Button1_, Button2_);
}

// Both report actions belong to the window and to the table: the window makes the print shortcut
// work wherever the focus is in it, the table shows them in its menu below a separator.
void Tcor::BuildReportActions() {
  SaveReport1_ = new QAction(QStringLiteral("Сохранить отчёт…"), this);
  SaveReport1_->setObjectName(QStringLiteral("SaveReport1"));
  Print1_ = new QAction(QStringLiteral("Печать…"), this);
  Print1_->setObjectName(QStringLiteral("Print1"));
  Print1_->setShortcut(QKeySequence::Print);
  auto* separator = new QAction(res_);
  separator->setSeparator(true);
  res_->addAction(separator);
  for (QAction* action : {SaveReport1_, Print1_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    res_->addAction(action);
  }
  connect(SaveReport1_, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { SaveReport(ReportScope::Table, this); }); });
  connect(Print1_, &QAction::triggered, this,
          [this] { RunWindowHandler([this] { PrintReport(ReportScope::Table, this); }); });
  // The iteration window's report is the course of its row.
  connect(iter_.get(), &Titer::ReportWanted, this,
          [this] { RunWindowHandler([this] { SaveReport(ReportScope::Bracket, iter_.get()); }); });
  connect(iter_.get(), &Titer::PrintWanted, this,
          [this] { RunWindowHandler([this] { PrintReport(ReportScope::Bracket, iter_.get()); }); });
}

// Fills the labels from the main window's fields, which must therefore be ready when this window
// is constructed. Limits 0 and 10 give "[0...10]"; the sides x and 2 give "x-2=0".
void Tcor::FormCreate() {
  const auto text = [this](Field field) { return FromUtf8(main_.FieldText(field)); };
  lx_->setText(QStringLiteral("[") + text(Field::xme) + QStringLiteral("...") + text(Field::xmae) +
               QStringLiteral("]"));
  ly_->setText(QStringLiteral("[") + text(Field::yme) + QStringLiteral("...") + text(Field::ymae) +
               QStringLiteral("]"));
  fn_->setText(text(Field::fni) + QStringLiteral("-") + text(Field::fni1) + QStringLiteral("=0"));
  // The columns must be there before AlignColumns sets their widths.
  res_->setColumnCount(ColumnCount);
  res_->setRowCount(0);
  AlignColumns();
}

// Derives the column widths from the separators; table and separators share the parent gr_, so
// their x values compare directly. With a table frame of 1 pixel, start is 8 + 1 = 9 and the first
// separator (x 72, width 2) has its line at 72, which gives a width of 64. The next (x 137, width
// 3) has it at 138, which gives 139 - 73 = 66.
void Tcor::AlignColumns() {
  // Each column's grid line (its last pixel) on the separator at the right
  // of its heading, in the middle of one 3 pixels wide.
  int start = res_->x() + res_->frameWidth();
  int column = 0;
  for (const QFrame* separator : {Bevel4_, Bevel5_, Bevel6_, Bevel7_}) {
    const int line = separator->x() + (separator->width() - 1) / 2;
    res_->setColumnWidth(column++, line + 1 - start);
    start = line + 1;
  }
}

// Reads the labels on screen, so copied headings follow them; a heading set in two lines is joined
// by a space, as in "Метод Хорд".
QStringList Tcor::Headings() const {
  return {Label8_->text(), Label9_->text(), Label10_->text() + QLatin1Char(' ') + Label11_->text(),
          Label12_->text() + QLatin1Char(' ') + Label14_->text()};
}

void Tcor::Button1Click() {
  // The iteration window and the method lab show the course of the run that
  // is replaced now.
  iter_->close();
  if (methods_) methods_->close();
  // Text that is no number counts as an epsilon of 0, so no value of the previous run is left
  // over.
  if (!TryTextToNumber(ev_->text().toStdString(), runEpsilon_)) runEpsilon_ = 0;
  // Kept before the search starts, so equation and report stay those of this run whatever is typed
  // later.
  runTexts_ = AnalysisTexts::Of(main_, *this);
  RunWindowHandler([this] { search_.Run(unit_, main_, *this); });
  // Tells the owner after the search has returned, if it gave a function to call.
  if (plotChanged_) plotChanged_();
}

void Tcor::Button2Click() { close(); }

// Only the pointer is stored; it is looked at when the iteration window is placed, and null means
// there is no box to spare.
void Tcor::KeepInView(const QWidget* plotBox) { plotBox_ = plotBox; }

void Tcor::ShowWindow() {
  // Clears just the minimised bit and keeps the other states; show alone would leave a minimised
  // window minimised.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

// Changes the label only; the equation of the last run comes from RunEquation.
void Tcor::SetEquation(const QString& equation) { fn_->setText(equation); }

void Tcor::SetRanges(const QString& xRange, const QString& yRange) {
  lx_->setText(xRange);
  ly_->setText(yRange);
}

void Tcor::SetCursor(const QString& x, const QString& y) {
  labx_->setText(x);
  laby_->setText(y);
}

// Empty until the first run.
std::string Tcor::RunEquation() const {
  if (!runTexts_) return {};
  return EquationText(runTexts_->FieldText(Field::fni), runTexts_->FieldText(Field::fni1));
}

void Tcor::OpenIterations(int row) {
  // Row and trace share one index: with 3 traces rows 0 to 2 pass, while -1 and a row without a
  // trace do nothing. The sign is tested before the cast to size_t, where -1 would become a huge
  // index.
  if (row < 0 || row >= static_cast<int>(search_.Traces().size())) return;
  iter_->SetEquation(RunEquation());
  iter_->ShowBracket(search_.Traces()[static_cast<size_t>(row)], search_.DigitsArgument(),
                     runEpsilon_);
}

void Tcor::OpenMethods(int row) {
  if (row < 0 || row >= static_cast<int>(search_.Traces().size())) return;
  // Made at the first request and then reused, which is why Button1Click tests the pointer before
  // closing it.
  if (!methods_) methods_ = std::make_unique<Tmethods>(search_, unit_.work);
  // Epsilon comes before the digits here, the other way round from the iteration window's calls.
  methods_->ShowBracket(search_.Traces()[static_cast<size_t>(row)], runEpsilon_,
                        search_.DigitsArgument(), RunEquation());
}

// Keeps an open iteration window on the current row but never opens it. Button1Click has closed
// that window before a run, so changes of the current row while the table is rebuilt end at the
// first test. The equation is not set again, as the rows belong to the same run.
void Tcor::FollowRow(int row) {
  if (!iter_->isVisible() || row < 0 || row >= static_cast<int>(search_.Traces().size())) return;
  iter_->SetBracket(search_.Traces()[static_cast<size_t>(row)], search_.DigitsArgument(),
                    runEpsilon_);
}

bool Tcor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == res_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunWindowHandler([this] { OpenIterations(res_->currentRow()); });
      // The key ends here, so the table does not act on it too.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A selected row yields one index per cell; the set merges them and sorts the rows, so choosing
// row 5 and then row 2 gives 2, 5. No selection means the whole table.
std::vector<int> Tcor::ChosenRows() const {
  std::set<int> selected;
  for (const QModelIndex& index : res_->selectionModel()->selectedIndexes())
    selected.insert(index.row());
  if (selected.empty()) return AllRows(static_cast<size_t>(res_->rowCount()));
  return {selected.begin(), selected.end()};
}

QString Tcor::CopyText() const { return TableText(*res_, CopiedRows::Selected, {}); }

void Tcor::CopyClick() { QApplication::clipboard()->setText(CopyText()); }

AnalysisRecord Tcor::ReportRecord() {
  AnalysisRecord record;
  // Before the first run there are no kept texts, so the present ones are taken and searched stays
  // false.
  record.texts = runTexts_ ? *runTexts_ : AnalysisTexts::Of(main_, *this);
  record.searched = runTexts_.has_value();
  record.caption = gr_->title().toStdString();
  record.rows.resize(static_cast<size_t>(res_->rowCount()));
  for (int row = 0; row < res_->rowCount(); ++row) {
    for (int column = 0; column < ColumnCount; ++column) {
      // A cell that was never set has no item; its entry is left as resize made it.
      if (const QTableWidgetItem* cell = res_->item(row, column)) {
        record.rows[static_cast<size_t>(row)][static_cast<size_t>(column)] =
            cell->text().toStdString();
      }
    }
  }
  record.TakeSearch(search_);
  record.epsilon = runEpsilon_;
  record.plot = unit_.dr.ToImage();
  return record;
}

// Whole takes plot, table and the chosen rows; Table takes the table without plot or row choice;
// Bracket leaves both out and gives the one row the iteration window shows.
ReportDocument Tcor::Report(ReportScope scope) {
  ReportChoice choice;
  choice.plot = scope == ReportScope::Whole;
  choice.table = scope != ReportScope::Bracket;
  if (scope == ReportScope::Whole) choice.rows = ChosenRows();
  if (scope == ReportScope::Bracket) {
    // The iteration window's two methods and its chart.
    choice.rows = {iter_->Row()};
    choice.methods = {LabMethod::Bisection, LabMethod::Chords};
    choice.lab = false;
  }
  choice.madeAt = ReportTimeText(QDateTime::currentDateTime());
  WorkBudget budget(unit_.work);
  return AnalysisReport(ReportRecord(), choice, budget);
}

void Tcor::SaveReport(ReportScope scope, QWidget* parent) {
  // Hands over a function instead of a finished report: the report is made, and its time taken,
  // when reports_ calls it. The function holds this window's pointer, so the window must still
  // exist then.
  reports_.Save(parent, [this, scope] { return Report(scope); });
}

void Tcor::PrintReport(ReportScope scope, QWidget* parent) {
  reports_.Print(parent, [this, scope] { return Report(scope); });
}

// Gives the text as typed, unchecked; reading it as a number is left to the caller.
std::string Tcor::AnalysisText(AnalysisField field) const {
  switch (field) {
    case AnalysisField::hv:
      return hv_->text().toStdString();
    case AnalysisField::ev:
      return ev_->text().toStdString();
    case AnalysisField::r:
      return r_->text().toStdString();
  }
  return {};
}

bool Tcor::MarksWanted() const { return no_->isChecked(); }

void Tcor::ClearTable() {
  res_->clearContents();
  res_->setRowCount(0);
  // Paints the empty table at once, without waiting for the event loop.
  res_->repaint();
  res_->setColumnCount(ColumnCount);
  AlignColumns();
  // Forgets the last repaint, so the first row of a new run is not held back by the interval.
  progressShown_.reset();
}

// The new row has no items yet; SetCell makes them.
void Tcor::AppendRow() {
  res_->insertRow(res_->rowCount());
  ShowProgress();
}

void Tcor::ShowProgress() {
  // The clock by which the commands measure their work.
  const auto now = unit_.work.clock ? unit_.work.clock() : std::chrono::steady_clock::now();
  // Limits how often a fast run repaints. If the interval were 100 ms, calls at 0, 40, 90 and 120
  // ms would paint at 0 and 120, since the time is kept only when something is painted.
  if (progressShown_ && now - *progressShown_ < ProgressInterval) return;
  progressShown_ = now;
  res_->repaint();
  unit_.dr.RepaintNow();
}

// Takes the column first, unlike Qt's item and setItem. The row must exist already; a new item
// then belongs to the table.
void Tcor::SetCell(int column, int row, const std::string& text) {
  if (QTableWidgetItem* cell = res_->item(row, column)) {
    cell->setText(FromUtf8(text));
  } else {
    res_->setItem(row, column, new QTableWidgetItem(FromUtf8(text)));
  }
}

// ReportRecord reads this title back as the report's caption, and ClearTable leaves it as it is.
void Tcor::SetResultCaption(const std::string& caption) { gr_->setTitle(FromUtf8(caption)); }

}  // namespace tracelon
