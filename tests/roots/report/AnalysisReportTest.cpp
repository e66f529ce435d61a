// The report of an analysis, block by block: the worked example x*x against
// 2 in full, the report before any search, the parts each window asks for,
// and the limits that keep a report of many roots within its budget.
#include "roots/report/AnalysisReport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "FakeWorkClock.h"
#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "roots/IterationText.h"
#include "roots/RootSearch.h"

namespace tracelon {
namespace {

using testing::FakeCor;
using testing::FakeMain;
using testing::FakeWorkClock;
using Kind = ReportDocument::Kind;

// A block as one line: its kind and its text; a table's caption, headings
// and number of rows; a picture's size and caption.
std::string Line(const ReportDocument::Block& block) {
  // A heading keeps its own line breaks in the line built here, so a table headed "Метод\nДеления"
  // gives an outline entry with that break in it, and the expected strings must carry it too.
  switch (block.kind) {
    case Kind::Title:
      return "title: " + block.text;
    case Kind::Heading:
      return "heading: " + block.text;
    case Kind::Subheading:
      return "subheading: " + block.text;
    case Kind::Text:
      return "text: " + block.text;
    case Kind::Table: {
      std::string line = "table:";
      for (const std::string& heading : block.table.headings) line += " " + heading;
      return line + " / " + std::to_string(block.table.rows.size()) + " rows";
    }
    case Kind::Picture:
      return "picture: " + std::to_string(block.picture.size.width()) + "x" +
             std::to_string(block.picture.size.height()) + " " + block.picture.caption;
  }
  // Reached only when the kind matches none of the cases; the empty line then matches no expected
  // entry.
  return {};
}

// One entry per block, in document order, so an index into the outline is also an index into
// Blocks(). The tests below rely on this when they pick a block by number.
std::vector<std::string> Outline(const ReportDocument& document) {
  std::vector<std::string> lines;
  for (const ReportDocument::Block& block : document.Blocks()) lines.push_back(Line(block));
  return lines;
}

// Counts the lines that begin with `start`. rfind with position 0 can match only at the very
// beginning, so "heading: Отрезок" is not counted when it stands further inside a line.
int Count(const std::vector<std::string>& lines, const std::string& start) {
  int count = 0;
  for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
  return count;
}

const char* const PlotCaption =
    "picture: 550x300 Поле графика: F1(x) красным, F2(x) синим, корни отмечены вертикальными "
    "линиями.";
const char* const LabChartCaption =
    "picture: 800x400 Сходимость: погрешность |x − x*| каждого метода на каждом шаге.";
const char* const OrderChartCaption =
    "picture: 800x600 Порядок сходимости: lg e(n+1) против lg e(n); наклон прямой метода — его "
    "порядок p.";
const char* const ChartCaption =
    "picture: 800x400 Сходимость: ширина отрезка b − a и |F(c)| на каждом шаге методов деления и "
    "хорд.";

// The worked example run as the analysis window runs it.
class AnalysisReportTest : public ::testing::Test {
 protected:
  // The formulas and axes must be set before Run, and the results copied from `cor` and `unit`
  // after it: the caption, the rows and the plot with its root marks exist only once the search
  // has finished. The epsilon here agrees with the 0,001 that the report prints among its inputs.
  void SetUp() override {
    main.SetDesignTexts();
    main.fields[Field::fni] = "x*x";
    main.fields[Field::fni1] = "2";
    DrawAxes(unit, -10, -5, 10, 5);
    search.Run(unit, main, cor);
    record.texts = AnalysisTexts::Of(main, cor);
    record.searched = true;
    record.caption = cor.caption;
    record.rows = cor.rows;
    record.TakeSearch(search);
    record.epsilon = 0.001L;
    record.plot = unit.dr.ToImage();
    choice.rows = AllRows(record.rows.size());
    choice.madeAt = "12.05.2026 14:03";
  }

  // Builds from the record and choice as they are at the call, so a test changes those fields and
  // calls it again. Tests of the time limit call AnalysisReport themselves with a budget of their
  // own.
  ReportDocument Report() {
    WorkBudget budget;
    return AnalysisReport(record, choice, budget);
  }

  // Declared first, so the decimal comma is in force before the other members are built and until
  // they are gone. The inputs and expected texts, such as 0,05, are written with it.
  SeparatorScope separator_{','};
  PlotUnit unit;
  FakeMain main;
  FakeCor cor;
  RootSearch search;
  AnalysisRecord record;
  ReportChoice choice;
};

// The pieces of a root's section, its texts left out.
std::vector<std::string> RootPieces(const std::string& heading) {
  // One list serves both roots, because x*x-2 is symmetric and the two brackets take equally many
  // steps. Six bisection rows follow from the width: 0.05 halved five times is 0.0015625, still
  // above epsilon 0.001, and the sixth halving gives 0.00078125. The comparison has 8 rows, one
  // for each method above it.
  return {
      "heading: " + heading,
      "subheading: Условия на отрезке",
      "subheading: Метод деления",
      "table: k a b c F(c) b − a / 6 rows",
      "subheading: Метод хорд",
      "table: k a b c F(c) b − a / 9 rows",
      "subheading: Хорды (по учебнику)",
      "table: k x F(x) Δx верных цифр / 3 rows",
      "subheading: Касательные (Ньютон)",
      "table: k x F(x) F′(x) Δx верных цифр / 3 rows",
      "subheading: Модифицированный Ньютон",
      "table: k x F(x) Δx верных цифр / 3 rows",
      "subheading: Секущие",
      "table: k x(k−1) x(k) F(x(k)) Δx верных цифр / 3 rows",
      "subheading: Комбинированный (хорды и касательные)",
      "table: k хорды касательные b − a верных цифр / 2 rows",
      "subheading: Простая итерация",
      "table: k x φ(x) Δx верных цифр / 2 rows",
      "subheading: Сравнение методов",
      "table: Метод Итераций Вычислений Результат |F(результата)| p Остановка / 8 rows",
      LabChartCaption,
      OrderChartCaption,
  };
}

// The text that follows the block headed `heading` in the section of `root`.
std::string TextAfter(const ReportDocument& document, const std::string& root,
                      const std::string& heading) {
  const std::vector<ReportDocument::Block>& blocks = document.Blocks();
  // Every Heading block sets this flag anew, so a subheading that recurs under each root is
  // matched only in the section asked for.
  bool inRoot = false;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind == Kind::Heading) inRoot = blocks[i].text == root;
    if (!inRoot || blocks[i].kind != Kind::Subheading || blocks[i].text != heading) continue;
    // Skips tables and pictures to reach the first text. The scan does not stop at the next
    // subheading, so ask only for a section that has a text of its own.
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      if (blocks[j].kind == Kind::Text) return blocks[j].text;
    }
  }
  // Without a match the result is empty, which fails the comparisons and searches made on it.
  return {};
}

TEST_F(AnalysisReportTest, WorkedExampleGivesEveryPartInItsOrder) {
  const ReportDocument document = Report();
  std::vector<std::string> expected = {
      "title: Tracelon v.1.8: отчёт",
      "text: Составлен 12.05.2026 14:03.",
      "heading: Исходные данные",
      "text: F1(x) = x*x\nF2(x) = 2\nУравнение: x*x-2=0",
      "text: Промежуток расчёта: Х [-10...10], Y [-5...5]\nШаг: 0,001",
      "text: h = 0,05, epsilon = 0,001\nЗнаков после запятой (r): 4",
      "heading: График",
      PlotCaption,
      "heading: Результат (всего корней 2)",
      "table: X1 X2 Метод\nДеления Метод\nХорд / 2 rows",
  };
  for (const char* root : {"Отрезок 1: [-1,45; -1,4]", "Отрезок 2: [1,4; 1,45]"}) {
    const std::vector<std::string> pieces = RootPieces(root);
    expected.insert(expected.end(), pieces.begin(), pieces.end());
  }
  // The texts of the sections, checked below, left out.
  std::vector<std::string> outline;
  // Once the first root's heading is met the flag stays set to the end, so texts are dropped from
  // the root sections only. The texts of the title and inputs are still compared in full.
  bool inRoots = false;
  for (const std::string& line : Outline(document)) {
    inRoots = inRoots || line.rfind("heading: Отрезок", 0) == 0;
    if (!inRoots || line.rfind("text: ", 0) != 0) outline.push_back(line);
  }
  EXPECT_EQ(outline, expected);

  // The results table's cells; the search's methods as the iteration window
  // shows them, with the order the lab estimates; the lab's methods and the
  // conditions as the lab writes them.
  const std::vector<ReportDocument::Block>& blocks = document.Blocks();
  // Block 9 is the tenth entry of `expected`, the results table, and block 7, used further down,
  // is the plot. A block added before them shifts both numbers.
  const ReportTable& results = blocks[9].table;
  ASSERT_EQ(results.rows.size(), 2u);
  EXPECT_EQ(results.rows[0], (std::vector<std::string>{"-1,45", "-1,4", "-1,4145", "-1,4142"}));
  EXPECT_EQ(results.rows[1], (std::vector<std::string>{"1,4", "1,45", "1,4145", "1,4142"}));
  const std::string second = "Отрезок 2: [1,4; 1,45]";
  // Bisection narrows [1.4; 1.45] to [1.4140625; 1.41484375], printed as 1,4141 and 1,4148. Its
  // midpoint 1.414453 rounds to the 1,4145 of the results table. Six steps at two evaluations each
  // make the 12.
  EXPECT_EQ(TextAfter(document, second, "Метод деления"),
            "Итоговый отрезок: [1,4141; 1,4148], b − a = 7,812E-4\nИтераций: 6, вычислений F: "
            "12. Остановка: достигнута точность epsilon.\nВ среднем за шаг: b − a ×0,5; |F(c)| "
            "×0,5662\np ≈ 1,00 (теория 1), C ≈ 0,5");
  const MethodTrace& chords = search.Traces()[1].chords;
  // Only the beginning is compared, up to the value of C, which is left open. The other parts are
  // built by the functions that format a search's trace, so this checks that the report joins the
  // same texts in this order.
  EXPECT_EQ(TextAfter(document, second, "Метод хорд")
                .rfind(FinalBracketText(chords, record.digits) + "\n" + IterationSummary(chords) +
                           "\n" + RateText(chords) + "\np ≈ 1,00 (теория 1), C ≈ ",
                       0),
            0u);
  // Newton starts from 1.45: the first step subtracts 0.1025 / 2.9 and gives about 1.41466, the
  // second moves by about 0.00044, which is within 0.001, so it stops after two iterations.
  EXPECT_EQ(TextAfter(document, second, "Касательные (Ньютон)"),
            "x₀ = 1,45.\nИтераций: 2, вычислений F: 3, F′: 2. Остановка: достигнута точность "
            "epsilon (|Δx| ≤ ε).\np ≈ 1,99 (теория 2)");
  // Each piece is looked for separately, so other sentences may stand between them. The numbers:
  // 1.4² − 2 = −0.04 and 1.45² − 2 = 0.1025; F″ is 2, so F·F″ is positive at b; log₂(0.05 / 0.001)
  // is about 5.64, rounded up to 6.
  const std::string conditions = TextAfter(document, second, "Условия на отрезке");
  for (const char* line :
       {"F(x) = x*x-2\nF′(x) = x+x\nF″(x) = 2\n",
        "F(a) = -0,04, F(b) = 0,1025: F меняет знак на отрезке.", "F·F″ > 0 на конце b = 1,45.",
        "Деление пополам: оценка ⌈log₂((b − a)/ε)⌉ = 6 шагов, сделано 6."}) {
    EXPECT_NE(conditions.find(line), std::string::npos) << line << "\nin\n" << conditions;
  }
  // The comparison names every method in the lab's order, its words on the
  // left.
  for (size_t i = 0; i + 1 < blocks.size(); ++i) {
    // The loop runs on after a match, so the comparison tables of both roots are checked. Its
    // bound leaves out the last block because the table is read from the block after the
    // subheading.
    if (blocks[i].text != "Сравнение методов") continue;
    const ReportTable& comparison = blocks[i + 1].table;
    ASSERT_EQ(comparison.rows.size(), LabMethods.size());
    for (size_t row = 0; row < LabMethods.size(); ++row) {
      EXPECT_EQ(comparison.rows[row][0], LabMethodName(LabMethods[row]));
    }
    // Columns 0 and 6 hold words, the method's name and the reason it stopped; column 1 holds a
    // count.
    EXPECT_TRUE(comparison.IsTextColumn(0) && comparison.IsTextColumn(6));
    EXPECT_FALSE(comparison.IsTextColumn(1));
  }
  // The plot box as drawn, root marks and all.
  EXPECT_EQ(blocks[7].picture.draw(), unit.dr.ToImage());
  EXPECT_EQ(document.Name(), "Отчёт: x*x-2=0");
}

TEST_F(AnalysisReportTest, TheLabSaysWhatItRefusesAndWhereItsBudgetEnds) {
  // An epsilon finer than x can be told apart on the bracket.
  record.texts.edits[static_cast<size_t>(AnalysisField::ev)] = "1E-30";
  // One root is enough here, so the refusal must appear exactly once.
  choice.rows = {0};
  std::vector<std::string> lines = Outline(Report());
  EXPECT_EQ(Count(lines,
                  "text: Методы лаборатории не выполнены: Точность epsilon = 1E-30 "
                  "недостижима на отрезке"),
            1);
  // A refused epsilon removes the lab's conditions, while the bisection table remains because it
  // comes from the search already done.
  EXPECT_EQ(Count(lines, "subheading: Условия на отрезке"), 0);
  EXPECT_EQ(Count(lines, "subheading: Метод деления"), 1) << "the search's methods stay";

  // The budget spent inside the lab: the methods not run are marked, and no
  // further root is given.
  record.texts.edits[static_cast<size_t>(AnalysisField::ev)] = "0,001";
  // With epsilon valid again, the time limit is the only thing left that can cut the report short.
  // Two roots are chosen so that the second can be seen to be missing.
  choice.rows = {0, 1};
  FakeWorkClock clock;
  // The limit is used up by readings of the fake clock, not by real time, so the cut falls at the
  // same place in each run. If the report checks its budget more or less often, this number has to
  // be chosen again.
  WorkBudget budget(clock.Limit(std::chrono::milliseconds(4)));
  lines = Outline(AnalysisReport(record, choice, budget));
  EXPECT_EQ(Count(lines, "heading: Отрезок"), 1);
  EXPECT_EQ(Count(lines,
                  "text: Время на составление отчёта исчерпано: не выполненные методы "
                  "отмечены в таблице."),
            1);
  EXPECT_EQ(Count(lines,
                  "text: Время на составление отчёта исчерпано: подробности приведены для "
                  "первых 1 из 2 выбранных корней."),
            1);
}

TEST_F(AnalysisReportTest, WithoutRootsTheReportHasThePlotAndSaysSo) {
  struct Case {
    const char* name;
    bool searched;
    const char* caption;
    const char* says;
  };
  for (const Case& c :
       {Case{"no search yet", false, "Результат",
             "text: Корни не найдены: поиск корней ещё не выполнялся."},
        Case{"no sign change", true, "Результат (всего корней 0)", "text: Корни не найдены."}}) {
    const std::vector<BracketTrace> none;
    record.searched = c.searched;
    record.caption = c.caption;
    record.rows.clear();
    // The record keeps a pointer, so `none` has to live until Report() has returned.
    record.traces = &none;
    choice.rows.clear();
    const std::vector<std::string> lines = Outline(Report());
    // The last four lines are compared exactly, which also proves that nothing follows the
    // message. Both messages begin alike, so a prefix count could not tell the two cases apart.
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"heading: График", PlotCaption,
                                              std::string("heading: ") + c.caption, c.says}))
        << c.name;
    EXPECT_EQ(Count(lines, "table:"), 0) << c.name;
  }
}

TEST_F(AnalysisReportTest, EachWindowGetsThePartsItShows) {
  struct Case {
    const char* name;
    bool plot;
    bool table;
    std::vector<int> rows;
    std::vector<LabMethod> methods;
    bool lab;
    // Compared without the text blocks, which the loop below drops.
    std::vector<std::string> after;  // what follows the inputs
  };
  // With no rows chosen, the methods and the lab flag add nothing, as the first case shows. With
  // the lab off, the search's own chart ends the section; with it on, the conditions, the
  // comparison and the lab's two charts appear instead. Sections follow the order of `rows`, so
  // {1, 0} puts the second bracket first. Row 7 lies beyond the two brackets found and yields no
  // section.
  const Case cases[] = {
      {"analysis window: the table",
       false,
       true,
       {},
       AllReportMethods(),
       true,
       {"heading: Результат (всего корней 2)", "table: X1 X2 Метод\nДеления Метод\nХорд / 2 rows"}},
      {"iteration window: its row, its two methods and its chart",
       false,
       false,
       {1},
       {LabMethod::Bisection, LabMethod::Chords},
       false,
       {"heading: Отрезок 2: [1,4; 1,45]", "subheading: Метод деления",
        "table: k a b c F(c) b − a / 6 rows", "subheading: Метод хорд",
        "table: k a b c F(c) b − a / 9 rows", ChartCaption}},
      {"every method of a row",
       false,
       false,
       {1},
       AllReportMethods(),
       true,
       RootPieces("Отрезок 2: [1,4; 1,45]")},
      {"the chords alone, of rows chosen in reverse",
       false,
       false,
       {1, 0},
       {LabMethod::Chords},
       true,
       {"heading: Отрезок 2: [1,4; 1,45]", "subheading: Условия на отрезке",
        "subheading: Метод хорд", "table: k a b c F(c) b − a / 9 rows",
        "subheading: Сравнение методов",
        "table: Метод Итераций Вычислений Результат |F(результата)| p Остановка / 1 rows",
        LabChartCaption, OrderChartCaption, "heading: Отрезок 1: [-1,45; -1,4]",
        "subheading: Условия на отрезке", "subheading: Метод хорд",
        "table: k a b c F(c) b − a / 9 rows", "subheading: Сравнение методов",
        "table: Метод Итераций Вычислений Результат |F(результата)| p Остановка / 1 rows",
        LabChartCaption, OrderChartCaption}},
      {"a row the last run has not begun", false, false, {7}, AllReportMethods(), true, {}},
  };
  for (const Case& c : cases) {
    // Every case sets all five choices, so nothing carries over from the case before.
    choice.plot = c.plot;
    choice.table = c.table;
    choice.rows = c.rows;
    choice.methods = c.methods;
    choice.lab = c.lab;
    std::vector<std::string> lines = Outline(Report());
    std::vector<std::string> after;
    // The first six blocks are the title, the date, the inputs' heading and its three texts,
    // present whatever the window asks for.
    for (size_t i = 6; i < lines.size(); ++i) {
      if (lines[i].rfind("text: ", 0) != 0) after.push_back(lines[i]);
    }
    EXPECT_EQ(after, c.after) << c.name;
  }
}

// Many roots: their details for the first ReportRootLimit, or for as many as
// the budget lasts, and the report says so; long tables cut short with a note.
TEST_F(AnalysisReportTest, ManyRootsStayWithinTheLimitsAndTheReportSaysSo) {
  // The search's two methods alone, without the lab.
  record.search = nullptr;
  std::vector<BracketTrace> traces;
  for (int row = 0; row < 150; ++row) {
    traces.push_back(search.Traces()[0]);
    // The copies would otherwise all bear the first bracket's row, while the choice below asks for
    // rows 0 to 149.
    traces.back().row = row;
  }
  record.traces = &traces;
  // A copy, not a reference: assign replaces the elements of record.rows, and its value argument
  // must not refer into the same vector. The same holds for firstStep below.
  const std::array<std::string, 4> firstRow = record.rows[0];
  record.rows.assign(150, firstRow);
  choice.rows = AllRows(150);
  std::vector<std::string> lines = Outline(Report());
  EXPECT_EQ(Count(lines, "heading: Отрезок"), 100);
  EXPECT_EQ(Count(lines, "text: Подробности приведены для первых 100 из 150 выбранных корней."), 1);

  // The budget spent after two roots (the clock moves a tick at every reading).
  FakeWorkClock clock;
  WorkBudget budget(clock.Limit(std::chrono::milliseconds(3)));
  // Five rows are far below the limit of 100, so only the budget can end the report after two.
  choice.rows = {0, 1, 2, 3, 4};
  lines = Outline(AnalysisReport(record, choice, budget));
  EXPECT_EQ(Count(lines, "heading: Отрезок"), 2);
  EXPECT_EQ(Count(lines,
                  "text: Время на составление отчёта исчерпано: подробности приведены для "
                  "первых 2 из 5 выбранных корней."),
            1);

  // A method of many steps, and a results table of many rows.
  MethodTrace& bisection = traces[0].bisection;
  const IterationStep firstStep = bisection.steps[0];
  bisection.steps.assign(ReportStepLimit + 50, firstStep);
  // The step count is a field apart from the steps themselves, so both are set to 250 to keep the
  // trace consistent.
  bisection.stepCount = ReportStepLimit + 50;
  record.rows.assign(ReportTableRowLimit + 1, firstRow);
  // One root is enough for the step limit, and the results table is not narrowed by this choice:
  // it still counts all 10001 rows.
  choice.rows = {0};
  const ReportDocument document = Report();
  lines = Outline(document);
  EXPECT_EQ(Count(lines, "table: k a b c F(c) b − a / 200 rows"), 1);
  // The prefix runs on into "Итоговый" to show that the note about the cut opens the same text
  // block as the method's summary.
  EXPECT_EQ(Count(lines, "text: В отчёте приведены первые 200 шагов из 250.\nИтоговый"), 1);
  EXPECT_EQ(Count(lines, "table: X1 X2 Метод\nДеления Метод\nХорд / 10000 rows"), 1);
  EXPECT_EQ(Count(lines, "text: В таблице показаны первые 10000 строк из 10001."), 1);
}

}  // namespace
}  // namespace tracelon
