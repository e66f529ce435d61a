/*
 * Runs a chosen set of root-finding methods on one bracket and shows how they went: formulas and
 * conditions, tables of steps, a comparison, two charts and a construction step by step. Control
 * passes through Compute: it reads the fields as text, refuses bad input with a message, runs
 * RunMethodLab under a fresh work budget and stores result_, continueOutside_ and digits_
 * together. Fill then rebuilds the tabs from result_, and the charts are drawn into images that
 * eventFilter paints. The pages are built once and then moved in and out of the tab widget. Until
 * the first run result_ is empty, which the drawing and saving code checks.
 */
#include "gui/analysis/Tmethods.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "canvas/ImageFile.h"
#include "gui/FormControls.h"
#include "gui/QtMessageSink.h"
#include "gui/TableCopy.h"
#include "gui/WindowFrame.h"
#include "numeric/Failures.h"
#include "roots/IterationText.h"
#include "roots/RootSearch.h"
#include "roots/lab/LabCharts.h"
#include "roots/lab/LabText.h"

namespace tracelon {

namespace {

const char* const SaveTitle = "Сохранить диаграмму";
const char* const SaveFileName = "методы.png";
constexpr int RowHeight = 18;
// Bounds both the decimals field in Compute and the clamp in DecimalsOf, so a value filled in by
// ShowBracket passes the check.
constexpr int MaxDecimals = 18;

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

const QColor MarkedRow{0xf8, 0xd7, 0xda};   // the row a method failed at
const QColor OutsideRow{0xff, 0xf3, 0xcd};  // a point outside the bracket

QTableWidget* MakeTable(QWidget* parent, const QString& name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->verticalHeader()->hide();
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setDefaultSectionSize(RowHeight);
  table->horizontalHeader()->setMinimumSectionSize(1);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  TableCopy::Install(*table);
  return table;
}

// clear() drops the headings along with the cells, so both are set anew for the method at hand.
// Every row must have at least as many cells as there are headings, since cells are read by column
// index unchecked; with no rows the headings stand over an empty table.
void FillTable(QTableWidget* table, const LabRow& headings, const std::vector<LabRow>& rows) {
  table->clear();
  table->setColumnCount(static_cast<int>(headings.size()));
  table->setRowCount(static_cast<int>(rows.size()));
  QStringList labels;
  for (const std::string& heading : headings) labels << Q(heading);
  table->setHorizontalHeaderLabels(labels);
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem(
          Q(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
      // The first column is aligned left unless its heading is "k"; the others go to the right.
      // headings[0] is read inside the loop, which does not run without columns.
      cell->setTextAlignment(column == 0 && headings[0] != "k" ? Qt::AlignLeft | Qt::AlignVCenter
                                                               : Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(row, column, cell);
    }
  }
  table->resizeColumnsToContents();
}

QLabel* TextLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The digit argument of RoundToDigits for r decimals, and back.
int DigitsOf(int decimals) { return -decimals; }
// Digits of -4 give 4 decimals, 2 gives 0 and -25 gives 18, so going back through DigitsOf returns
// the same number just for digits from -18 to 0.
int DecimalsOf(int digits) { return std::clamp(-digits, 0, MaxDecimals); }

}  // namespace

// BuildSettings and BuildPages have to run before the connections, which use the controls they
// make. The search is held by reference and must outlive the window; work is kept as the limit
// from which Compute makes a new budget for a run.
Tmethods::Tmethods(RootSearch& search, WorkLimit work, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      search_(search),
      work_(std::move(work)),
      pictureFile_(QString::fromUtf8(SaveTitle), QString::fromUtf8(SaveFileName)) {
  setObjectName(QStringLiteral("methods"));
  AskForFrame(*this, {.closeBox = true, .resizable = true});
  setWindowTitle(QStringLiteral("Методы"));
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(DefaultWidth, DefaultHeight);
  setMinimumSize(640, 480);
  CentreOnScreen(*this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(BuildSettings());

  auto* formulas = new QWidget(this);
  auto* formulasLayout = new QVBoxLayout(formulas);
  formulasLayout->setContentsMargins(0, 0, 0, 0);
  formulasLayout->setSpacing(2);
  reading_ = TextLabel(formulas, "reading");
  first_ = TextLabel(formulas, "first");
  second_ = TextLabel(formulas, "second");
  conditions_ = TextLabel(formulas, "conditions");
  for (QLabel* label : {reading_, first_, second_}) formulasLayout->addWidget(label);
  formulasLayout->addSpacing(4);
  formulasLayout->addWidget(conditions_);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("formulas"));
  scroll->setWidget(formulas);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->setUsesScrollButtons(true);
  BuildPages();

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(scroll);
  splitter->addWidget(tabs_);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 4);
  splitter->setSizes({170, 430});
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("progress"));
  buttons->addWidget(progress_, 1);
  saveChart_ = new QPushButton(QStringLiteral("Сохранить диаграмму…"), this);
  saveChart_->setObjectName(QStringLiteral("saveChart"));
  closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  buttons->addWidget(saveChart_);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);

  connect(compute_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { ComputeClick(); }); });
  connect(saveChart_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { SaveChartClick(); }); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
  connect(step_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { StepClick(); }); });
  connect(back_, &QPushButton::clicked, this,
          [this] { RunWindowHandler([this] { BackClick(); }); });
  connect(constructionMethod_, &QComboBox::currentIndexChanged, this, [this] {
    RunWindowHandler([this] {
      // Another method can have another number of steps, so the construction starts again from the
      // first.
      constructionStep_ = 1;
      RenderConstruction();
    });
  });
  connect(start_, &QComboBox::currentIndexChanged, this, [this](int index) {
    startValue_->setEnabled(index == static_cast<int>(LabStart::Value));
  });
}

QWidget* Tmethods::BuildSettings() {
  auto* group = new QGroupBox(QStringLiteral("Параметры"), this);
  group->setObjectName(QStringLiteral("settings"));
  auto* rows = new QVBoxLayout(group);
  rows->setContentsMargins(8, 4, 8, 4);
  rows->setSpacing(4);
  const auto edit = [group](const char* name, int width) {
    auto* field = new QLineEdit(group);
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedWidth(width);
    return field;
  };
  // A row of captions and their fields, left to right.
  const auto row = [group, rows](std::initializer_list<std::pair<QString, QWidget*>> items) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    for (const auto& [text, field] : items) {
      // A field with an empty caption stands directly after the one before it, as startValue_ does
      // after start_.
      if (!text.isEmpty()) {
        auto* caption = new QLabel(text, group);
        caption->setBuddy(field);
        line->addWidget(caption);
      }
      line->addWidget(field);
      line->addSpacing(6);
    }
    line->addStretch(1);
    rows->addLayout(line);
    return line;
  };
  from_ = edit("from", 110);
  to_ = edit("to", 110);
  epsilon_ = edit("epsilon", 80);
  maxSteps_ = edit("maxSteps", 50);
  maxSteps_->setText(QString::number(LabSettings::DefaultMaxSteps));
  decimals_ = edit("decimals", 30);
  decimals_->setText(QStringLiteral("4"));
  start_ = new QComboBox(group);
  start_->setObjectName(QStringLiteral("start"));
  // Compute casts the index of the entry to LabStart, and the constructor compares it with
  // LabStart::Value to enable the number field, so the entries have to follow that enumeration.
  // The entries of stop_ below are tied to LabStop in the same way.
  start_->addItems(
      {QStringLiteral("авто"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("число")});
  startValue_ = edit("startValue", 80);
  startValue_->setAccessibleName(QStringLiteral("x0: число"));
  startValue_->setEnabled(false);
  phi_ = edit("phi", 200);
  phi_->setPlaceholderText(QStringLiteral("x − λF"));
  stop_ = new QComboBox(group);
  stop_->setObjectName(QStringLiteral("stop"));
  stop_->addItems({QStringLiteral("как в учебнике"), QStringLiteral("по длине отрезка"),
                   QStringLiteral("по шагу"), QStringLiteral("по |F|")});
  stop_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row({{QStringLiteral("от"), from_},
       {QStringLiteral("до"), to_},
       {QStringLiteral("epsilon"), epsilon_},
       {QStringLiteral("шагов не больше"), maxSteps_},
       {QStringLiteral("знаков"), decimals_}});
  row({{QStringLiteral("x0"), start_},
       {QString(), startValue_},
       {QStringLiteral("φ(x) ="), phi_},
       {QStringLiteral("остановка"), stop_}});

  auto* methods = new QGridLayout;
  methods->setHorizontalSpacing(16);
  methods->setVerticalSpacing(0);
  constexpr int Columns = 3;
  for (std::size_t i = 0; i < LabMethods.size(); ++i) {
    auto* box = new QCheckBox(Q(LabMethodName(LabMethods[i])), group);
    box->setObjectName(QStringLiteral("method_") + Q(LabMethodKey(LabMethods[i])));
    box->setChecked(true);
    methodBoxes_[i] = box;
    // The boxes fill the grid row by row: i = 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    methods->addWidget(box, static_cast<int>(i) / Columns, static_cast<int>(i) % Columns);
  }
  compute_ = new QPushButton(QStringLiteral("Вычислить"), group);
  compute_->setObjectName(QStringLiteral("compute"));
  // The button takes row 2, column 2, which is the cell of i = 8, so the grid has room for eight
  // methods before a box meets the button.
  methods->addWidget(compute_, 2, Columns - 1, Qt::AlignRight | Qt::AlignBottom);
  methods->setColumnStretch(Columns, 1);
  rows->addLayout(methods);
  return group;
}

// Makes a page for each of LabMethods and the shared pages, but adds none of them as a tab. Fill
// decides after a run which of them appear, so pages_ has to be complete beforehand; it is indexed
// by the value of the enumeration.
void Tmethods::BuildPages() {
  for (LabMethod method : LabMethods) {
    MethodPage& page = pages_[static_cast<std::size_t>(method)];
    const QString key = Q(LabMethodKey(method));
    page.page = new QWidget(tabs_);
    page.page->setObjectName(QStringLiteral("page_") + key);
    auto* layout = new QVBoxLayout(page.page);
    layout->setContentsMargins(4, 4, 4, 4);
    page.table = MakeTable(page.page, QStringLiteral("table_") + key);
    page.table->setAccessibleName(QStringLiteral("Итерации: ") + Q(LabMethodName(method)));
    layout->addWidget(page.table, 1);
    page.notes = TextLabel(page.page, "notes");
    page.status = TextLabel(page.page, "status");
    page.order = TextLabel(page.page, "order");
    for (QLabel* text : {page.notes, page.status, page.order}) layout->addWidget(text);
    page.goOn = new QPushButton(QStringLiteral("Продолжить"), page.page);
    page.goOn->setObjectName(QStringLiteral("goOn"));
    page.goOn->setAccessibleName(QStringLiteral("Продолжить: ") + Q(LabMethodName(method)));
    page.goOn->setToolTip(QStringLiteral("Итерации продолжаются за отрезком до предела шагов"));
    page.goOn->hide();
    layout->addWidget(page.goOn, 0, Qt::AlignLeft);
    connect(page.goOn, &QPushButton::clicked, this,
            [this, method] { RunWindowHandler([this, method] { GoOnClick(method); }); });
  }
  comparisonPage_ = new QWidget(tabs_);
  comparisonPage_->setObjectName(QStringLiteral("page_comparison"));
  auto* comparisonLayout = new QVBoxLayout(comparisonPage_);
  comparisonLayout->setContentsMargins(4, 4, 4, 4);
  comparison_ = MakeTable(comparisonPage_, QStringLiteral("comparison"));
  comparison_->setAccessibleName(QStringLiteral("Сравнение методов"));
  comparisonLayout->addWidget(comparison_);
  convergenceChart_ = ChartWidget("convergenceChart");
  convergenceChart_->setAccessibleName(QStringLiteral("Диаграмма сходимости методов"));
  orderChart_ = ChartWidget("orderChart");
  orderChart_->setAccessibleName(QStringLiteral("Порядок сходимости: log e(n+1) от log e(n)"));

  constructionPage_ = new QWidget(tabs_);
  constructionPage_->setObjectName(QStringLiteral("page_construction"));
  auto* constructionLayout = new QVBoxLayout(constructionPage_);
  constructionLayout->setContentsMargins(4, 4, 4, 4);
  auto* controls = new QHBoxLayout;
  constructionMethod_ = new QComboBox(constructionPage_);
  constructionMethod_->setObjectName(QStringLiteral("constructionMethod"));
  constructionMethod_->setAccessibleName(QStringLiteral("Построение: метод"));
  back_ = new QPushButton(QStringLiteral("Назад"), constructionPage_);
  back_->setObjectName(QStringLiteral("back"));
  step_ = new QPushButton(QStringLiteral("Шаг"), constructionPage_);
  step_->setObjectName(QStringLiteral("step"));
  controls->addWidget(constructionMethod_);
  controls->addWidget(back_);
  controls->addWidget(step_);
  controls->addStretch(1);
  constructionLayout->addLayout(controls);
  construction_ = ChartWidget("construction");
  construction_->setAccessibleName(QStringLiteral("Построение метода шаг за шагом"));
  construction_->setParent(constructionPage_);
  constructionLayout->addWidget(construction_, 1);
}

// Makes a bare widget whose painting and resizing eventFilter takes over. Being marked opaque it
// is not cleared by Qt before a paint, and the least size keeps a chart from being squeezed into a
// few pixels.
QWidget* Tmethods::ChartWidget(const char* name) {
  auto* chart = new QWidget(tabs_);
  chart->setObjectName(QString::fromLatin1(name));
  chart->setAttribute(Qt::WA_OpaquePaintEvent);
  chart->setMinimumSize(200, 150);
  chart->installEventFilter(this);
  return chart;
}

// Picks the image that belongs to the watched widget; nullptr means the event is not for a chart.
// A resize redraws the image and goes on to the base class, while a paint ends here.
bool Tmethods::eventFilter(QObject* watched, QEvent* event) {
  const QImage* image = watched == convergenceChart_ ? &convergenceImage_
                        : watched == orderChart_     ? &orderImage_
                        : watched == construction_   ? &constructionImage_
                                                     : nullptr;
  if (image) {
    if (event->type() == QEvent::Resize) {
      if (watched == construction_) {
        RenderConstruction();
      } else {
        RenderChart(static_cast<QWidget*>(watched));
      }
    } else if (event->type() == QEvent::Paint) {
      QPainter painter(static_cast<QWidget*>(watched));
      // The widget is opaque to Qt and its image is null before the first run, so the ground is
      // painted white here.
      painter.fillRect(static_cast<QWidget*>(watched)->rect(), Qt::white);
      painter.drawImage(0, 0, *image);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Copies the bracket and the accuracy into the fields, so the run reads them like typed input and
// the user can change them afterwards. The choice of methods, x0, φ(x), the stop rule and the step
// limit stay as they were.
void Tmethods::ShowBracket(const BracketTrace& trace, Extended epsilon, int digits,
                           const std::string& equation) {
  from_->setText(Q(NumberToText(trace.x1)));
  to_->setText(Q(NumberToText(trace.x2)));
  epsilon_->setText(Q(NumberToText(epsilon)));
  decimals_->setText(QString::number(DecimalsOf(digits)));
  equation_ = equation;
  // Leave to go on outside the bracket was given for the previous bracket and does not carry over.
  continueOutside_.clear();
  ShowInFront(*this);
  ComputeClick();
}

// Keeps the leave given by earlier clicks on «Продолжить», so a run after a changed field still
// continues those methods.
void Tmethods::ComputeClick() { Compute(continueOutside_); }

void Tmethods::GoOnClick(LabMethod method) {
  // Works on a copy: continueOutside_ takes it over in Compute after the run, so a refused input
  // changes nothing. The search through the list keeps a method from being entered twice.
  std::vector<LabMethod> goOn = continueOutside_;
  if (std::find(goOn.begin(), goOn.end(), method) == goOn.end()) goOn.push_back(method);
  Compute(goOn);
}

// The checks come first and return before anything is stored, so a refused input leaves the last
// result on show. The argument may be continueOutside_ itself, as ComputeClick passes it.
void Tmethods::Compute(const std::vector<LabMethod>& continueOutside) {
  MessageSink& messages = WindowMessages();
  LabTexts texts;
  texts.a = from_->text().toStdString();
  texts.b = to_->text().toStdString();
  texts.epsilon = epsilon_->text().toStdString();
  texts.maxSteps = maxSteps_->text().toStdString();
  texts.start = static_cast<LabStart>(start_->currentIndex());
  texts.startValue = startValue_->text().toStdString();
  texts.phi = phi_->text().toStdString();
  texts.stop = static_cast<LabStop>(stop_->currentIndex());
  for (LabMethod method : LabMethods) {
    if (methodBox(method)->isChecked()) texts.methods.push_back(method);
  }
  texts.continueOutside = continueOutside;
  int decimals = 0;
  bool whole = true;
  try {
    // TextToInteger throws for text that is no whole number; this is noted and reported together
    // with the range check, so "abc", -1 and 19 get the same message.
    decimals = TextToInteger(decimals_->text().toStdString());
  } catch (const EConvertError&) {
    whole = false;
  }
  if (!whole || decimals < 0 || decimals > MaxDecimals) {
    messages.ShowMessageBox(
        "Знаков после запятой: целое число от 0 до " + IntegerToText(MaxDecimals) + ".",
        MessageKind::Warning);
    return;
  }
  if (search_.AnalysisFormula.empty()) {
    messages.ShowMessageBox("Сначала выполните расчёт в окне «Анализ».", MessageKind::Warning);
    return;
  }
  LabSettings settings;
  if (const std::optional<std::string> problem = ReadLabSettings(texts, settings)) {
    messages.ShowMessageBox(*problem, MessageKind::Warning);
    return;
  }

  // The work shows itself: a waiting cursor and what is being worked out.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor gives the cursor back on each way out, including an exception from RunMethodLab
  // or Fill.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  WorkBudget budget(work_);
  LabResult result = RunMethodLab(search_, settings, budget, [this](std::string_view what) {
    progress_->setText(QStringLiteral("Вычисляется: ") + Q(what) + QStringLiteral("…"));
    // The run holds up the event loop, so update() would not show the text in time; repaint()
    // draws it at once.
    progress_->repaint();
  });
  progress_->clear();
  // The three values are stored together after the run and before Fill, which formats result_ with
  // digits_.
  result_ = std::move(result);
  continueOutside_ = continueOutside;
  digits_ = DigitsOf(decimals);
  Fill();
  if (result_->workSpent) {
    messages.ShowMessageBox(
        "Расчёт методов занял слишком много времени и остановлен; показано то, что успело "
        "выполниться. Сузьте отрезок, увеличьте epsilon или уменьшите предел шагов.",
        MessageKind::Warning);
  }
}

void Tmethods::Fill() {
  const LabResult& result = *result_;
  reading_->setText(Q(LabReadingLine(result)));
  first_->setText(Q(LabDerivativeLine(1, result.first)));
  second_->setText(Q(LabDerivativeLine(2, result.second)));
  QStringList lines;
  for (const std::string& line : LabConditionLines(result)) lines << Q(line);
  conditions_->setText(lines.join(QLatin1Char('\n')));

  // clear() takes the pages out without deleting them, so this pointer stays valid and can be
  // looked up again once the tabs are back.
  const QWidget* shown = tabs_->currentWidget();
  tabs_->clear();
  for (const LabMethodResult& method : result.methods) {
    FillPage(method);
    tabs_->addTab(Page(method.method).page, Q(LabMethodName(method.method)));
  }
  FillTable(comparison_, LabComparisonHeadings(), LabComparisonRows(result, digits_));
  tabs_->addTab(comparisonPage_, QStringLiteral("Сравнение"));
  tabs_->addTab(convergenceChart_, QStringLiteral("Сходимость"));
  tabs_->addTab(orderChart_, QStringLiteral("Порядок"));
  tabs_->addTab(constructionPage_, QStringLiteral("Построение"));
  // indexOf gives -1 when the page shown before belongs to a method that is not in this result;
  // the first tab then stays current.
  if (shown && tabs_->indexOf(const_cast<QWidget*>(shown)) >= 0) {
    tabs_->setCurrentWidget(const_cast<QWidget*>(shown));
  }

  const std::optional<LabMethod> chosen = ConstructionMethod();
  {
    // clear() and addItem() change the current index; unblocked, such a change would redraw the
    // construction from a half-filled list.
    const QSignalBlocker block(constructionMethod_);
    constructionMethod_->clear();
    for (const LabMethodResult& method : result.methods) {
      // The value of the method goes with the entry, as its index depends on which methods are in
      // the result.
      constructionMethod_->addItem(Q(LabMethodName(method.method)),
                                   static_cast<int>(method.method));
    }
    const int index = chosen ? constructionMethod_->findData(static_cast<int>(*chosen)) : -1;
    // findData gives -1 for a method no longer listed, and max turns that into the first entry.
    constructionMethod_->setCurrentIndex(std::max(0, index));
  }
  constructionStep_ = 1;
  RenderCharts();
  RenderConstruction();
}

void Tmethods::FillPage(const LabMethodResult& method) {
  const MethodPage& page = Page(method.method);
  std::vector<LabRow> rows = LabRows(method, digits_);
  FillTable(page.table, LabHeadings(method.method), rows);
  for (int row = 0; row < page.table->rowCount(); ++row) {
    // Row and step share the index, which needs LabRows to give no more rows than the method has
    // steps.
    const LabStep& step = method.steps[static_cast<std::size_t>(row)];
    const std::string note = LabRowNote(method, step);
    if (note.empty()) continue;
    for (int column = 0; column < page.table->columnCount(); ++column) {
      QTableWidgetItem* cell = page.table->item(row, column);
      cell->setBackground(step.marked ? MarkedRow : OutsideRow);
      cell->setToolTip(Q(note));
    }
  }
  QStringList notes;
  for (const std::string& note : method.notes) notes << Q(note);
  page.notes->setText(notes.join(QLatin1Char('\n')));
  page.notes->setVisible(!notes.isEmpty());
  page.status->setText(Q(LabStatusLine(method)));
  page.order->setText(Q(LabOrderLine(method)));
  page.goOn->setVisible(method.outcome == LabOutcome::LeftBracket);
}

// No value when the list has no current entry, as before the first run or when the result holds no
// method.
std::optional<LabMethod> Tmethods::ConstructionMethod() const {
  if (constructionMethod_->currentIndex() < 0) return std::nullopt;
  return static_cast<LabMethod>(constructionMethod_->currentData().toInt());
}

void Tmethods::RenderCharts() {
  RenderChart(convergenceChart_);
  RenderChart(orderChart_);
}

// Any widget but convergenceChart_ is drawn as the order chart, so callers pass one of these two.
// Without a result nothing is done, since resize events can come before the first run.
void Tmethods::RenderChart(QWidget* chart) {
  if (!result_) return;
  if (chart == convergenceChart_) {
    convergenceImage_ = LabConvergenceChart(*result_, chart->size(), font()).Image();
  } else {
    orderImage_ = OrderChart(*result_, chart->size(), font()).Image();
  }
  chart->update();
}

void Tmethods::RenderConstruction() {
  const std::optional<LabMethod> method = ConstructionMethod();
  // A null image leaves just the white ground painted by eventFilter.
  if (!result_ || !method) {
    constructionImage_ = QImage();
    construction_->update();
    return;
  }
  const ConstructionChart chart(*result_, *method, constructionStep_, construction_->size(),
                                font());
  constructionImage_ = chart.Image();
  const auto found = std::find_if(result_->methods.begin(), result_->methods.end(),
                                  [&](const LabMethodResult& m) { return m.method == *method; });
  // With 3 steps, step 1 turns «Назад» off, step 2 leaves both buttons on and step 3 turns «Шаг»
  // off. A method not found in the result counts as having one step.
  const int steps = found != result_->methods.end() ? ConstructionChart::Steps(*found) : 1;
  back_->setEnabled(constructionStep_ > 1);
  step_->setEnabled(constructionStep_ < steps);
  construction_->update();
}

void Tmethods::StepClick() {
  // The enabled state set by RenderConstruction carries the upper limit, so it is asked here
  // instead of counting the steps again.
  if (!step_->isEnabled()) return;
  ++constructionStep_;
  RenderConstruction();
}

void Tmethods::BackClick() {
  if (constructionStep_ <= 1) return;
  --constructionStep_;
  RenderConstruction();
}

void Tmethods::SetSavePathPrompt(PictureFileChooser::Prompt prompt) {
  pictureFile_.SetPrompt(std::move(prompt));
}

// Redraws a chart with a title line, chosen by the current tab: the order chart, the construction,
// or for the other tabs the convergence chart. Without a result the image is null.
QImage Tmethods::SavedChart() const {
  if (!result_) return {};
  const std::string title = LabChartTitle(equation_, *result_, digits_);
  const QWidget* shown = tabs_->currentWidget();
  if (shown == orderChart_) return OrderChart(*result_, orderChart_->size(), font(), title).Image();
  if (shown == constructionPage_) {
    if (const std::optional<LabMethod> method = ConstructionMethod()) {
      return ConstructionChart(*result_, *method, constructionStep_, construction_->size(), font(),
                               title)
          .Image();
    }
  }
  // The chart may be on a tab not shown and still be small: 200 by 150 becomes 640 by 360, and 900
  // by 300 becomes 900 by 360.
  const QSize size = convergenceChart_->size().expandedTo(QSize(640, 360));
  return LabConvergenceChart(*result_, size, font(), title).Image();
}

void Tmethods::SaveChartClick() {
  if (!result_) return;
  const QString path = pictureFile_.Ask(this);
  if (path.isEmpty()) return;
  std::string failure;
  if (!SavePngFile(SavedChart(), path.toStdString(), "диаграмму", failure)) {
    WindowMessages().ShowMessageBox(failure, MessageKind::Error);
  }
}

}  // namespace tracelon
