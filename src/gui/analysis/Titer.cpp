/*
 * Fills a window with the course of two root-finding methods on one bracket and can draw their
 * chosen steps on the shared plot. SetBracket is the centre: it copies the trace, refills both
 * tables and the texts under them, renews the chart and calls DrawSteps. That drawing is undone by
 * snapshot: DrawSteps keeps the canvas from before and the pixels it left, and RemoveSteps puts
 * the canvas back while those pixels still match. RemoveSteps therefore runs before a new trace is
 * taken, before new steps are drawn and when the window is hidden.
 */
#include "gui/analysis/Titer.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <algorithm>
#include <utility>

#include "canvas/ImageFile.h"
#include "gui/FormControls.h"
#include "gui/PictureFiles.h"
#include "gui/ProgramLook.h"
#include "gui/QtMessageSink.h"
#include "gui/TableCopy.h"
#include "gui/WindowFrame.h"
#include "roots/ConvergenceChart.h"
#include "roots/IterationOverlay.h"
#include "roots/IterationText.h"

namespace tracelon {

namespace {

// At the window's default size; a larger window gives the tables half of
// the height it adds and the chart the rest.
constexpr int TableWidth = (Titer::DefaultWidth - 3 * 8) / 2;
constexpr int TableHeight = 140;
constexpr int TableTop = 46;
constexpr int RowHeight = 18;
constexpr int TextHeight = 15;
// The row of the check box and the buttons at the bottom.
constexpr int ButtonRowHeight = 40;

const char* const SaveTitle = "Сохранить диаграмму";
const char* const SaveFileName = "диаграмма.png";

QTableWidget* PlaceTable(QWidget* parent, const char* name, int left, int top) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setGeometry(left, top, TableWidth, TableHeight);
  table->setColumnCount(static_cast<int>(IterationHeadings().size()));
  QStringList headings;
  for (const std::string& text : IterationHeadings()) {
    headings << QString::fromStdString(text);
  }
  table->setHorizontalHeaderLabels(headings);
  table->verticalHeader()->hide();
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setDefaultSectionSize(RowHeight);
  // The step number keeps its width; the value columns share the rest, so
  // that the headings reach the right edge.
  QHeaderView* header = table->horizontalHeader();
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Stretch);
  // The call without an index sets the mode of all columns, so column 0 has to be fixed after it;
  // its 36 pixels then hold while the others stretch.
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  table->setColumnWidth(0, 36);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Ctrl+A or a drag takes several rows for copying; the current row is
  // the step shown on the plot.
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TableCopy::Install(*table);
  return table;
}

// Replaces the rows; the table owns the new items and deletes the old ones. Each row must have at
// least as many cells as the table has columns, because cells are read by column index unchecked.
void Fill(QTableWidget* table, const std::vector<IterationRow>& rows) {
  table->clearContents();
  table->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem(QString::fromStdString(rows[row][column]));
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(row, column, cell);
    }
  }
  // Nothing is chosen until the user chooses a row.
  table->clearSelection();
  // Clearing the selection leaves the current cell as it was, and ChosenStep goes by the current
  // row, so that is reset as well.
  table->setCurrentCell(-1, -1);
}

// The step of the selected row, or of the first row; nullptr for none.
const IterationStep* ChosenStep(const QTableWidget* table, const MethodTrace& trace) {
  // The pointer refers into trace.steps and holds until the trace is replaced. With 5 steps,
  // current row 3 gives steps[3]; -1 or a row past the end gives steps[0].
  if (trace.steps.empty()) return nullptr;
  const int row = table->currentRow();
  return &trace.steps[row >= 0 && row < static_cast<int>(trace.steps.size()) ? row : 0];
}

}  // namespace

// Signals are connected last, when the controls their handlers use exist. The unit is held by
// reference and must outlive the window.
Titer::Titer(PlotUnit& unit, std::function<void()> plotChanged, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      unit_(unit),
      plotChanged_(std::move(plotChanged)),
      pictureFile_(QString::fromUtf8(SaveTitle), QString::fromUtf8(SaveFileName)) {
  setObjectName(QStringLiteral("iter"));
  AskForFrame(*this, {.closeBox = true, .resizable = true});
  setWindowTitle(QStringLiteral("Итерации"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setMinimumSize(DefaultWidth, DefaultHeight);
  resize(DefaultWidth, DefaultHeight);

  // The places are those of the default size; LayOut moves them with the
  // window's size.
  const int right = 8 + TableWidth + 8;
  int below = TableTop + TableHeight + 4;
  heading_ = PlaceLabel(this, "heading", QString(), QRect(8, 6, 2 * TableWidth + 8, TextHeight));
  bisectionTitle_ = PlaceLabel(this, "bisectionTitle", QStringLiteral("Метод деления"),
                               QRect(8, 28, TableWidth, TextHeight));
  chordTitle_ = PlaceLabel(this, "chordTitle", QStringLiteral("Метод хорд"),
                           QRect(right, 28, TableWidth, TextHeight));
  bisection_ = PlaceTable(this, "bisection", 8, TableTop);
  chords_ = PlaceTable(this, "chords", right, TableTop);
  NameByLabels(*bisection_, {bisectionTitle_});
  NameByLabels(*chords_, {chordTitle_});
  bisectionFinal_ =
      PlaceLabel(this, "bisectionFinal", QString(), QRect(8, below, TableWidth, TextHeight));
  chordFinal_ =
      PlaceLabel(this, "chordFinal", QString(), QRect(right, below, TableWidth, TextHeight));
  below += 16;
  bisectionSummary_ =
      PlaceLabel(this, "bisectionSummary", QString(), QRect(8, below, TableWidth, TextHeight));
  chordSummary_ =
      PlaceLabel(this, "chordSummary", QString(), QRect(right, below, TableWidth, TextHeight));
  below += 16;
  bisectionRate_ =
      PlaceLabel(this, "bisectionRate", QString(), QRect(8, below, TableWidth, TextHeight));
  chordRate_ =
      PlaceLabel(this, "chordRate", QString(), QRect(right, below, TableWidth, TextHeight));

  chart_ = new QWidget(this);
  chart_->setObjectName(QStringLiteral("chart"));
  chart_->setAccessibleName(QStringLiteral("Диаграмма сходимости"));
  // Qt does not erase the background of an opaque widget, so the paint in eventFilter has to cover
  // it whole; RenewChart makes the image at the widget's size for that.
  chart_->setAttribute(Qt::WA_OpaquePaintEvent);
  chart_->installEventFilter(this);

  showOnPlot_ = new QCheckBox(QStringLiteral("Показывать шаг на графике"), this);
  showOnPlot_->setObjectName(QStringLiteral("showOnPlot"));
  saveChart_ =
      PlaceButton(this, "saveChart", QStringLiteral("Сохранить диаграмму…"), QRect(0, 0, 150, 25));
  saveChart_->resize(std::max(saveChart_->width(), saveChart_->sizeHint().width()), 25);
  methods_ = PlaceButton(this, "methods", QStringLiteral("Методы…"), QRect(0, 0, 75, 25));
  methods_->resize(std::max(methods_->width(), methods_->sizeHint().width()), 25);
  closeButton_ = PlaceButton(this, "closeButton", QStringLiteral("Закрыть"), QRect(0, 0, 75, 25));
  saveReport_ =
      PlaceButton(this, "saveReport", QStringLiteral("Сохранить отчёт…"), QRect(0, 0, 120, 25));
  saveReport_->resize(std::max(saveReport_->width(), saveReport_->sizeHint().width()), 25);
  print_ = PlaceButton(this, "print", QStringLiteral("Печать…"), QRect(0, 0, 75, 25));
  auto* printKey = new QShortcut(QKeySequence::Print, this);
  connect(printKey, &QShortcut::activated, print_, &QPushButton::click);
  LayOut();
  UseProgramFont(*this);

  // Unticking needs no handler of its own: DrawSteps first takes the old drawing away and then
  // returns when the box is off.
  connect(showOnPlot_, &QCheckBox::toggled, this,
          [this] { RunWindowHandler([this] { DrawSteps(); }); });
  for (QTableWidget* table : {bisection_, chords_}) {
    connect(table, &QTableWidget::currentCellChanged, this, [this] {
      if (stepsShown_) RunWindowHandler([this] { DrawSteps(); });
    });
  }
  connect(saveChart_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { SaveChartClick(); }); });
  connect(methods_, &QPushButton::clicked, this, [this] { emit MethodsWanted(trace_.row); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
  connect(saveReport_, &QPushButton::clicked, this, &Titer::ReportWanted);
  connect(print_, &QPushButton::clicked, this, &Titer::PrintWanted);
}

// Works out the places from the window's size. At 808 by 490 the tables are 392 wide, the right
// one starts at 408, the text lines stand at 190, 206 and 222, and the chart runs from 242 to 450.
// At a height of 590 the tables grow from 140 to 190 and the chart from 208 to 258.
void Titer::LayOut() {
  const int tableWidth = (width() - 3 * 8) / 2;
  const int right = 8 + tableWidth + 8;
  const int tableHeight = TableHeight + std::max(0, height() - DefaultHeight) / 2;
  heading_->setGeometry(8, 6, width() - 16, TextHeight);
  bisectionTitle_->setGeometry(8, 28, tableWidth, TextHeight);
  chordTitle_->setGeometry(right, 28, tableWidth, TextHeight);
  bisection_->setGeometry(8, TableTop, tableWidth, tableHeight);
  chords_->setGeometry(right, TableTop, tableWidth, tableHeight);
  int below = TableTop + tableHeight + 4;
  // The final bracket, the summary and the rate under each table.
  for (const auto& [under, beside] :
       {std::pair{bisectionFinal_, chordFinal_}, std::pair{bisectionSummary_, chordSummary_},
        std::pair{bisectionRate_, chordRate_}}) {
    under->setGeometry(8, below, tableWidth, TextHeight);
    beside->setGeometry(right, below, tableWidth, TextHeight);
    below += 16;
  }
  const int chartTop = below + 4;
  const int buttons = height() - ButtonRowHeight;
  chart_->setGeometry(8, chartTop, width() - 16, std::max(1, buttons - chartTop));
  showOnPlot_->setGeometry(8, buttons + 8, showOnPlot_->sizeHint().width(), 17);
  // The buttons are placed from the right edge leftwards, each by the x of the one moved before
  // it, so the order of these moves matters.
  closeButton_->move(width() - 8 - closeButton_->width(), buttons + 5);
  saveChart_->move(closeButton_->x() - 8 - saveChart_->width(), buttons + 5);
  methods_->move(saveChart_->x() - 8 - methods_->width(), buttons + 5);
  print_->move(methods_->x() - 8 - print_->width(), buttons + 5);
  saveReport_->move(print_->x() - 8 - saveReport_->width(), buttons + 5);
}

// Qt holds back the resize event of a window not yet visible until it is shown, so LayOut finds
// the controls made although the constructor calls resize before creating them.
void Titer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Handles the events of chart_, which has no class of its own. A paint ends here, hence true; a
// resize renews the image and goes on to the base class.
bool Titer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart_) {
    if (event->type() == QEvent::Resize) {
      RenewChart();
    } else if (event->type() == QEvent::Paint) {
      QPainter painter(chart_);
      painter.drawImage(0, 0, chartImage_);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Keeps the chart as an image, so that a repaint just copies it; it has to run again after a
// change of trace_, epsilon_ or the chart's size.
void Titer::RenewChart() {
  chartImage_ = ConvergenceChart(trace_, epsilon_, chart_->size(), font()).Image();
  chart_->update();
}

// The old steps are taken away first, while the window still holds the trace they came from. The
// new trace is copied, so the window goes on showing this bracket whatever happens to the caller's
// object.
void Titer::SetBracket(const BracketTrace& trace, int digits, Extended epsilon) {
  RemoveSteps();
  trace_ = trace;
  epsilon_ = epsilon;
  digits_ = digits;
  heading_->setText(QString::fromStdString(BracketHeading(trace_, digits)));
  const auto fill = [digits](QTableWidget* table, QLabel* final, QLabel* summary, QLabel* rate,
                             const MethodTrace& method) {
    Fill(table, IterationRows(method, digits));
    final->setText(QString::fromStdString(FinalBracketText(method, digits)));
    summary->setText(QString::fromStdString(IterationSummary(method)));
    rate->setText(QString::fromStdString(RateText(method)));
  };
  {
    // Refilling moves the current cell; with the signals blocked no row change is reported while
    // one table holds the new steps and the other the old.
    const QSignalBlocker blockBisection(bisection_);
    const QSignalBlocker blockChords(chords_);
    fill(bisection_, bisectionFinal_, bisectionSummary_, bisectionRate_, trace_.bisection);
    fill(chords_, chordFinal_, chordSummary_, chordRate_, trace_.chords);
  }
  RenewChart();
  DrawSteps();
}

void Titer::ShowBracket(const BracketTrace& trace, int digits, Extended epsilon) {
  SetBracket(trace, digits, epsilon);
  // show() alone leaves a minimized window minimized, so that state bit is cleared first; others,
  // such as maximized, are kept.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Titer::SetSavePathPrompt(SavePathPrompt prompt) { pictureFile_.SetPrompt(std::move(prompt)); }

// Draws the chart afresh at its size on screen instead of returning chartImage_, because the saved
// one carries a title line.
QImage Titer::SavedChart() const {
  return ConvergenceChart(trace_, epsilon_, chart_->size(), font(),
                          ChartTitle(equation_, trace_, digits_))
      .Image();
}

void Titer::SaveChartClick() {
  const QString path = pictureFile_.Ask(this);
  if (path.isEmpty()) return;
  std::string failure;
  if (!SavePngFile(SavedChart(), path.toStdString(), "диаграмму", failure)) {
    WindowMessages().ShowMessageBox(failure, MessageKind::Error);
  }
}

void Titer::DrawSteps() {
  RemoveSteps();
  if (!showOnPlot_->isChecked()) return;
  // Taken after RemoveSteps, so the snapshot does not hold the earlier steps. If the plot was
  // drawn anew in between, that newer plot becomes the snapshot.
  before_ = unit_.dr;
  if (const IterationStep* step = ChosenStep(bisection_, trace_.bisection)) {
    DrawBisectionStep(unit_.dr, unit_.mapping, *step);
  }
  if (const IterationStep* step = ChosenStep(chords_, trace_.chords)) {
    DrawChordStep(unit_.dr, unit_.mapping, *step);
  }
  drawn_ = unit_.dr.Pixels();
  stepsShown_ = true;
  unit_.dr.RepaintNow();
  if (plotChanged_) plotChanged_();
}

void Titer::RemoveSteps() {
  if (!stepsShown_) return;
  // Cleared before the comparison, so a snapshot is used at most once, also when it turns out to
  // be out of date and is passed over.
  stepsShown_ = false;
  // Putting before_ back over a newer plot would wipe that plot out; one differing pixel is enough
  // to leave it alone.
  if (unit_.dr.Pixels() != drawn_) return;  // the plot has been drawn anew since
  unit_.dr = before_;
  unit_.dr.RepaintNow();
  if (plotChanged_) plotChanged_();
}

// Runs for closing as well as hiding. The box stays ticked, so the next SetBracket draws steps
// again.
void Titer::hideEvent(QHideEvent* event) {
  RunWindowHandler([this] { RemoveSteps(); });
  QWidget::hideEvent(event);
}

}  // namespace tracelon
