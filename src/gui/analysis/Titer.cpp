#include "gui/analysis/Titer.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "gui/FormControls.h"
#include "gui/QtMessageSink.h"
#include "roots/IterationOverlay.h"
#include "roots/IterationText.h"

namespace tracelon {

namespace {

constexpr int TableWidth = 392;
constexpr int TableHeight = 300;
constexpr int RowHeight = 18;

QTableWidget* PlaceTable(QWidget* parent, const char* name, int left, int top) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setGeometry(left, top, TableWidth, TableHeight);
  table->setColumnCount(static_cast<int>(IterationHeadings().size()));
  QStringList headings;
  for (const std::string& heading_ : IterationHeadings()) {
    headings << QString::fromStdString(heading_);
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
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  table->setColumnWidth(0, 36);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  return table;
}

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
  table->setCurrentCell(-1, -1);
}

// The step of the selected row, or of the first row; nullptr for none.
const IterationStep* ChosenStep(const QTableWidget* table, const MethodTrace& trace) {
  if (trace.steps.empty()) return nullptr;
  const int row = table->currentRow();
  return &trace.steps[row >= 0 && row < static_cast<int>(trace.steps.size()) ? row : 0];
}

}  // namespace

Titer::Titer(PlotUnit& unit, std::function<void()> plotChanged, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      unit_(unit),
      plotChanged_(std::move(plotChanged)) {
  setObjectName(QStringLiteral("iter"));
  setWindowTitle(QStringLiteral("Итерации"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(8 + TableWidth + 8 + TableWidth + 8, 430);

  const int right = 8 + TableWidth + 8;
  heading_ = PlaceLabel(this, "heading", QString(), QRect(8, 6, 2 * TableWidth + 8, 15));
  bisectionTitle_ = PlaceLabel(this, "bisectionTitle", QStringLiteral("Метод деления"),
                               QRect(8, 28, TableWidth, 15));
  chordTitle_ = PlaceLabel(this, "chordTitle", QStringLiteral("Метод хорд"),
                           QRect(right, 28, TableWidth, 15));
  bisection_ = PlaceTable(this, "bisection", 8, 46);
  chords_ = PlaceTable(this, "chords", right, 46);
  bisectionFinal_ = PlaceLabel(this, "bisectionFinal", QString(), QRect(8, 350, TableWidth, 15));
  chordFinal_ = PlaceLabel(this, "chordFinal", QString(), QRect(right, 350, TableWidth, 15));
  bisectionSummary_ =
      PlaceLabel(this, "bisectionSummary", QString(), QRect(8, 366, TableWidth, 15));
  chordSummary_ = PlaceLabel(this, "chordSummary", QString(), QRect(right, 366, TableWidth, 15));

  showOnPlot_ = new QCheckBox(QStringLiteral("Показывать шаг на графике"), this);
  showOnPlot_->setObjectName(QStringLiteral("showOnPlot"));
  showOnPlot_->setGeometry(8, 398, 300, 17);
  closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setGeometry(width() - 8 - 75, 395, 75, 25);
  closeButton_->setAutoDefault(false);

  connect(showOnPlot_, &QCheckBox::toggled, this,
          [this] { RunWindowHandler([this] { DrawSteps(); }); });
  for (QTableWidget* table : {bisection_, chords_}) {
    connect(table, &QTableWidget::currentCellChanged, this, [this] {
      if (stepsShown_) RunWindowHandler([this] { DrawSteps(); });
    });
  }
  connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
}

void Titer::ShowBracket(const BracketTrace& trace, int digits) {
  RemoveSteps();
  trace_ = trace;
  heading_->setText(QString::fromStdString(BracketHeading(trace_, digits)));
  const auto fill = [digits](QTableWidget* table, QLabel* final, QLabel* summary,
                             const MethodTrace& method) {
    Fill(table, IterationRows(method, digits));
    final->setText(QString::fromStdString(FinalBracketText(method, digits)));
    summary->setText(QString::fromStdString(IterationSummary(method)));
  };
  {
    const QSignalBlocker blockBisection(bisection_);
    const QSignalBlocker blockChords(chords_);
    fill(bisection_, bisectionFinal_, bisectionSummary_, trace_.bisection);
    fill(chords_, chordFinal_, chordSummary_, trace_.chords);
  }
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  DrawSteps();
}

void Titer::DrawSteps() {
  RemoveSteps();
  if (!showOnPlot_->isChecked()) return;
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
  stepsShown_ = false;
  if (unit_.dr.Pixels() != drawn_) return;  // the plot has been drawn anew since
  unit_.dr = before_;
  unit_.dr.RepaintNow();
  if (plotChanged_) plotChanged_();
}

void Titer::hideEvent(QHideEvent* event) {
  RunWindowHandler([this] { RemoveSteps(); });
  QWidget::hideEvent(event);
}

}  // namespace tracelon
