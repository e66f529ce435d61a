#include "roots/report/AnalysisReport.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <memory>
#include <utility>

#include "roots/ConvergenceChart.h"
#include "roots/IterationText.h"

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
                   "\nУравнение: " + field(Field::fni) + "-" + field(Field::fni1) + "=0");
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

// One method as the iteration window shows it: its steps, the bracket it
// ended with, its counts and why it stopped, and how fast it closed in.
void AddMethod(ReportDocument& document, const char* name, const MethodTrace& trace, int digits) {
  document.AddSubheading(name);
  std::vector<IterationRow> rows = IterationRows(trace, digits);
  const size_t all = rows.size();
  if (!rows.empty()) {
    ReportTable table;
    table.headings.assign(IterationHeadings().begin(), IterationHeadings().end());
    const size_t shown = std::min(all, ReportStepLimit);
    table.rows.reserve(shown);
    for (size_t row = 0; row < shown; ++row)
      table.rows.emplace_back(rows[row].begin(), rows[row].end());
    document.AddTable(std::move(table));
  }
  std::string text;
  if (all > ReportStepLimit) {
    text +=
        "В отчёте приведены первые " + Count(ReportStepLimit) + " шагов из " + Count(all) + ".\n";
  }
  text += FinalBracketText(trace, digits) + "\n" + IterationSummary(trace) + "\n" + RateText(trace);
  document.AddText(std::move(text));
}

void AddChart(ReportDocument& document, const BracketTrace& trace, Extended epsilon) {
  QFont font(QString::fromLatin1(ReportFontFamily));
  font.setPixelSize(ChartFontPixels);
  const auto chart = std::make_shared<const ConvergenceChart>(
      trace, epsilon, QSize(ReportChartWidth, ReportChartHeight), font);
  document.AddPicture({chart->size(), [chart] { return chart->Image(); },
                       "Сходимость: ширина отрезка b − a и |F(c)| на каждом шаге обоих "
                       "методов."});
}

// The section of one root: each method chosen, then the chart.
ReportDocument RootSection(const AnalysisRecord& record, const ReportChoice& choice,
                           const BracketTrace& trace) {
  ReportDocument section;
  section.AddHeading(BracketHeading(trace, record.digits));
  for (ReportMethod method : choice.methods) {
    switch (method) {
      case ReportMethod::Bisection:
        AddMethod(section, "Метод деления", trace.bisection, record.digits);
        break;
      case ReportMethod::Chords:
        AddMethod(section, "Метод хорд", trace.chords, record.digits);
        break;
    }
  }
  AddChart(section, trace, record.epsilon);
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
    sections.Append(RootSection(record, choice, *trace));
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

std::vector<ReportMethod> AllReportMethods() {
  return {ReportMethod::Bisection, ReportMethod::Chords};
}

std::vector<int> AllRows(size_t count) {
  std::vector<int> rows(count);
  for (size_t row = 0; row < count; ++row) rows[row] = static_cast<int>(row);
  return rows;
}

ReportDocument AnalysisReport(const AnalysisRecord& record, const ReportChoice& choice,
                              WorkBudget& budget) {
  ReportDocument document;
  const std::string equation =
      record.texts.FieldText(Field::fni) + "-" + record.texts.FieldText(Field::fni1) + "=0";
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
