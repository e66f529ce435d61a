#include "roots/report/AnalysisReport.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "roots/ConvergenceChart.h"
#include "roots/IterationText.h"
#include "roots/lab/LabCharts.h"
#include "roots/lab/LabText.h"

namespace tracelon {

namespace {

// The charts' texts, in pixels of the chart: about 8 points on the page.
constexpr int ChartFontPixels = 13;

std::string Count(size_t count) { return IntegerToText(static_cast<int64_t>(count)); }

void AddInputs(ReportDocument& document, const AnalysisRecord& record) {
  const AnalysisTexts& texts = record.texts;
  const auto field = [&texts](Field which) { return texts.FieldText(which); };
  document.AddHeading("Исходные данные");
  document.AddText("F1(x) = " + field(Field::fni) + "\nF2(x) = " + field(Field::fni1) +
                   "\nУравнение: " + EquationText(field(Field::fni), field(Field::fni1)));
  document.AddText("Промежуток расчёта: Х [" + field(Field::xme) + "..." + field(Field::xmae) +
                   "], Y [" + field(Field::yme) + "..." + field(Field::ymae) +
                   "]\nШаг: " + field(Field::stepe));
  document.AddText("h = " + texts.EditText(AnalysisField::hv) +
                   ", epsilon = " + texts.EditText(AnalysisField::ev) +
                   "\nЗнаков после запятой (r): " + texts.EditText(AnalysisField::r));
}

void AddPlot(ReportDocument& document, const AnalysisRecord& record) {
  if (record.plot.isNull()) return;
  document.AddHeading("График");
  const QImage plot = record.plot;
  document.AddPicture({plot.size(), [plot] { return plot; },
                       "Поле графика: F1(x) красным, F2(x) синим, корни отмечены "
                       "вертикальными линиями."});
}

void AddResults(ReportDocument& document, const AnalysisRecord& record) {
  document.AddHeading(record.caption);
  if (record.rows.empty()) {
    document.AddText(record.searched ? "Корни не найдены."
                                     : "Корни не найдены: поиск корней ещё не выполнялся.");
    return;
  }
  ReportTable table;
  table.headings = {"X1", "X2", "Метод\nДеления", "Метод\nХорд"};
  const size_t shown = std::min(record.rows.size(), ReportTableRowLimit);
  table.rows.reserve(shown);
  for (size_t row = 0; row < shown; ++row) {
    table.rows.emplace_back(record.rows[row].begin(), record.rows[row].end());
  }
  document.AddTable(std::move(table));
  if (shown < record.rows.size()) {
    document.AddText("В таблице показаны первые " + Count(shown) + " строк из " +
                     Count(record.rows.size()) + ".");
  }
}

// A table of at most ReportStepLimit of the rows, and the note where it
// leaves some out.
void AddStepTable(ReportDocument& document, std::vector<std::string> headings,
                  std::vector<std::vector<std::string>> rows, std::string& note) {
  if (rows.empty()) return;
  const size_t all = rows.size();
  if (all > ReportStepLimit) {
    rows.resize(ReportStepLimit);
    note =
        "В отчёте приведены первые " + Count(ReportStepLimit) + " шагов из " + Count(all) + ".\n";
  }
  ReportTable table;
  table.headings = std::move(headings);
  table.rows = std::move(rows);
  document.AddTable(std::move(table));
}

// The lab's result of one method, if it ran it.
const LabMethodResult* LabMethodOf(const std::optional<LabResult>& lab, LabMethod method) {
  if (!lab) return nullptr;
  for (const LabMethodResult& result : lab->methods) {
    if (result.method == method) return &result;
  }
  return nullptr;
}

// Bisection or the search's chords as the iteration window shows them: the
// steps, the bracket the method ended with, its counts and why it stopped,
// how fast it closed in; and the order the lab estimates for it.
void AddSearchMethod(ReportDocument& document, LabMethod method, const MethodTrace& trace,
                     const LabMethodResult* lab, int digits) {
  document.AddSubheading(method == LabMethod::Bisection ? "Метод деления" : "Метод хорд");
  std::vector<std::vector<std::string>> rows;
  for (const IterationRow& row : IterationRows(trace, digits))
    rows.emplace_back(row.begin(), row.end());
  std::string text;
  AddStepTable(document, {IterationHeadings().begin(), IterationHeadings().end()}, std::move(rows),
               text);
  text += FinalBracketText(trace, digits) + "\n" + IterationSummary(trace) + "\n" + RateText(trace);
  if (lab) text += "\n" + LabOrderLine(*lab);
  document.AddText(std::move(text));
}

// Another method as the lab shows it: its table with the lab's notes on
// rows, its notes, its status and its order.
void AddLabMethod(ReportDocument& document, const LabMethodResult& method, int digits) {
  document.AddSubheading(std::string(LabMethodName(method.method)));
  std::vector<std::string> headings = LabHeadings(method.method);
  std::vector<std::vector<std::string>> rows = LabRows(method, digits);
  bool noted = false;
  for (size_t row = 0; row < rows.size(); ++row) {
    const std::string note = LabRowNote(method, method.steps[row]);
    noted = noted || !note.empty();
    rows[row].push_back(note);
  }
  if (noted) {
    headings.emplace_back();
  } else {
    for (auto& row : rows) row.pop_back();
  }
  std::string text;
  AddStepTable(document, std::move(headings), std::move(rows), text);
  for (const std::string& note : method.notes) text += note + "\n";
  text += LabStatusLine(method);
  if (!method.steps.empty()) text += "\n" + LabOrderLine(method);
  document.AddText(std::move(text));
}

// The conditions on the bracket: F as the engine reads it, its derivatives,
// and what the lab found of them on [a, b].
void AddConditions(ReportDocument& document, const LabResult& lab) {
  document.AddSubheading("Условия на отрезке");
  std::string text = LabReadingLine(lab) + "\n" + LabDerivativeLine(1, lab.first) + "\n" +
                     LabDerivativeLine(2, lab.second);
  for (const std::string& line : LabConditionLines(lab)) text += "\n" + line;
  document.AddText(std::move(text));
}

void AddComparison(ReportDocument& document, const LabResult& lab, int digits) {
  document.AddSubheading("Сравнение методов");
  ReportTable table;
  table.headings = LabComparisonHeadings();
  table.rows = LabComparisonRows(lab, digits);
  table.textColumns = {0, table.headings.size() - 1};
  document.AddTable(std::move(table));
  if (lab.workSpent) {
    document.AddText(
        "Время на составление отчёта исчерпано: не выполненные методы отмечены в таблице.");
  }
}

QFont ChartFont() {
  QFont font(QString::fromLatin1(ReportFontFamily));
  font.setPixelSize(ChartFontPixels);
  return font;
}

// A chart drawn only when the report is written.
template <typename Chart>
void AddChart(ReportDocument& document, std::shared_ptr<const Chart> chart, std::string caption) {
  document.AddPicture({chart->size(), [chart] { return chart->Image(); }, std::move(caption)});
}

// The iteration window's chart of the search's two methods.
void AddSearchChart(ReportDocument& document, const BracketTrace& trace, Extended epsilon) {
  AddChart(document,
           std::make_shared<const ConvergenceChart>(
               trace, epsilon, QSize(ReportChartWidth, ReportChartHeight), ChartFont()),
           "Сходимость: ширина отрезка b − a и |F(c)| на каждом шаге методов деления и хорд.");
}

// The lab's charts: the error of every method step by step, and log e_{n+1}
// against log e_n, whose slope is the order.
void AddLabCharts(ReportDocument& document, const LabResult& lab) {
  AddChart(document,
           std::make_shared<const ConvergenceChart>(
               LabConvergenceChart(lab, QSize(ReportChartWidth, ReportChartHeight), ChartFont())),
           "Сходимость: погрешность |x − x*| каждого метода на каждом шаге.");
  AddChart(document,
           std::make_shared<const OrderChart>(
               lab, QSize(ReportOrderChartWidth, ReportOrderChartHeight), ChartFont()),
           "Порядок сходимости: lg e(n+1) против lg e(n); наклон прямой метода — его порядок p.");
}

bool Chosen(const ReportChoice& choice, LabMethod method) {
  return std::find(choice.methods.begin(), choice.methods.end(), method) != choice.methods.end();
}

// The method lab on the bracket of a row, with the search's formula and
// epsilon as typed; nothing where there is no search, and a note where the
// lab refuses the bracket or epsilon.
std::optional<LabResult> RunLab(const AnalysisRecord& record, const ReportChoice& choice,
                                const BracketTrace& trace, WorkBudget& budget,
                                ReportDocument& section) {
  if (!choice.lab || record.search == nullptr || choice.methods.empty()) return std::nullopt;
  LabTexts texts;
  texts.a = NumberToText(trace.x1);
  texts.b = NumberToText(trace.x2);
  texts.epsilon = record.texts.EditText(AnalysisField::ev);
  texts.methods = choice.methods;
  LabSettings settings;
  if (const std::optional<std::string> refusal = ReadLabSettings(texts, settings)) {
    section.AddText("Методы лаборатории не выполнены: " + *refusal);
    return std::nullopt;
  }
  // The bracket exactly as the scan found it.
  settings.a = trace.x1;
  settings.b = trace.x2;
  try {
    return RunMethodLab(*record.search, settings, budget);
  } catch (const std::exception& failure) {
    // What the lab does not handle itself ends its part of this root.
    section.AddText(std::string("Методы лаборатории прерваны ошибкой: ") + failure.what());
  }
  return std::nullopt;
}

// The section of one root: the conditions on its bracket, each method
// chosen, their comparison and the chart.
ReportDocument RootSection(const AnalysisRecord& record, const ReportChoice& choice,
                           const BracketTrace& trace, WorkBudget& budget) {
  ReportDocument section;
  section.AddHeading(BracketHeading(trace, record.digits));
  const std::optional<LabResult> lab = RunLab(record, choice, trace, budget, section);
  if (lab) AddConditions(section, *lab);
  for (LabMethod method : choice.methods) {
    if (method == LabMethod::Bisection || method == LabMethod::Chords) {
      AddSearchMethod(section, method,
                      method == LabMethod::Bisection ? trace.bisection : trace.chords,
                      LabMethodOf(lab, method), record.digits);
    } else if (const LabMethodResult* result = LabMethodOf(lab, method)) {
      AddLabMethod(section, *result, record.digits);
    }
  }
  if (lab) {
    AddComparison(section, *lab, record.digits);
    AddLabCharts(section, *lab);
  } else if (Chosen(choice, LabMethod::Bisection) || Chosen(choice, LabMethod::Chords)) {
    AddSearchChart(section, trace, record.epsilon);
  }
  return section;
}

void AddRoots(ReportDocument& document, const AnalysisRecord& record, const ReportChoice& choice,
              WorkBudget& budget) {
  if (record.traces == nullptr) return;
  std::vector<const BracketTrace*> chosen;
  for (int row : choice.rows) {
    if (row >= 0 && static_cast<size_t>(row) < record.traces->size()) {
      chosen.push_back(&(*record.traces)[static_cast<size_t>(row)]);
    }
  }
  ReportDocument sections;
  size_t given = 0;
  bool spent = false;
  for (const BracketTrace* trace : chosen) {
    if (given == ReportRootLimit) break;
    if (budget.Spent()) {
      spent = true;
      break;
    }
    sections.Append(RootSection(record, choice, *trace, budget));
    ++given;
  }
  if (given < chosen.size()) {
    document.AddText(
        std::string(spent ? "Время на составление отчёта исчерпано: подробности" : "Подробности") +
        " приведены для первых " + Count(given) + " из " + Count(chosen.size()) +
        " выбранных корней.");
  }
  document.Append(std::move(sections));
}

}  // namespace

AnalysisTexts AnalysisTexts::Of(const PlotHost& main, const AnalysisHost& cor) {
  AnalysisTexts texts;
  for (Field field :
       {Field::xme, Field::xmae, Field::yme, Field::ymae, Field::stepe, Field::fni, Field::fni1}) {
    texts.fields[static_cast<size_t>(field)] = main.FieldText(field);
  }
  for (AnalysisField field : {AnalysisField::hv, AnalysisField::ev, AnalysisField::r}) {
    texts.edits[static_cast<size_t>(field)] = cor.AnalysisText(field);
  }
  return texts;
}

std::string ProgramNameAndVersion() { return std::string("Tracelon v.") + TRACELON_VERSION; }

std::string ReportTimeText(const QDateTime& time) {
  return time.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString();
}

std::vector<LabMethod> AllReportMethods() { return {LabMethods.begin(), LabMethods.end()}; }

std::vector<int> AllRows(size_t count) {
  std::vector<int> rows(count);
  for (size_t row = 0; row < count; ++row) rows[row] = static_cast<int>(row);
  return rows;
}

ReportDocument AnalysisReport(const AnalysisRecord& record, const ReportChoice& choice,
                              WorkBudget& budget) {
  ReportDocument document;
  const std::string equation =
      EquationText(record.texts.FieldText(Field::fni), record.texts.FieldText(Field::fni1));
  document.SetName("Отчёт: " + equation);
  document.AddTitle(ProgramNameAndVersion() + ": отчёт");
  document.AddText("Составлен " + choice.madeAt + ".");
  AddInputs(document, record);
  if (choice.plot) AddPlot(document, record);
  if (choice.table) AddResults(document, record);
  AddRoots(document, record, choice, budget);
  return document;
}

}  // namespace tracelon
