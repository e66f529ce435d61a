#include "cli/RootsCommand.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>

#include "canvas/HeadlessGui.h"
#include "canvas/ImageFile.h"
#include "canvas/WholeFile.h"
#include "cli/CommandLineHost.h"
#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "cli/FieldOptions.h"
#include "cli/StderrMessageSink.h"
#include "cli/TableHost.h"
#include "messages/MessageBox.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"
#include "plot/WorkBudget.h"
#include "roots/AnalysisHost.h"
#include "roots/ConvergenceChart.h"
#include "roots/IterationText.h"
#include "roots/RootSearch.h"

namespace tracelon {

namespace {

struct Options {
  FieldOptions fields;
  std::optional<std::string> h;
  std::optional<std::string> epsilon;
  std::optional<std::string> decimals;
  bool marks = true;
  bool steps = false;
  std::optional<std::string> png;
  std::optional<std::string> chart;
};

// The texts of h, epsilon and the decimals when the analysis window starts,
// written with the separator in use.
std::array<std::string, 3> DesignTexts() {
  const std::string zero = std::string("0") + DecimalSeparator();
  return {zero + "05", zero + "001", "4"};
}

// The size of every chart that --chart writes.
constexpr int ChartWidth = 800;
constexpr int ChartHeight = 400;
// Charts are written for this many brackets at most, and for as many as
// about ChartTime allows (some 11 ms a chart), so that the command, its search
// bounded by its own budget, always ends within seconds.
constexpr size_t ChartLimit = 1000;
constexpr std::chrono::seconds ChartTime{4};

// FILE with the bracket's number before its extension: "chart.png" gives
// "chart-1.png", "chart" gives "chart-1". Only the last part of the path
// counts, so that a folder with a dot in its name stays as it is, and a dot
// that begins it starts no extension: ".png" gives ".png-1", in any folder.
std::string NumberedPath(const std::string& path, int number) {
  const size_t slash = path.find_last_of('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  const bool extension = dot != std::string::npos && dot > name;
  const std::string suffix = "-" + std::to_string(number);
  return extension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

// The chart of every bracket kept, one picture each; stops at the first that
// cannot be written. False when not every bracket got its chart.
bool WriteCharts(const RootSearch& search, const std::string& path, Extended epsilon,
                 std::ostream& err) {
  // A name without a file to number, none or a folder's, is refused as it is
  // for --png, brackets or none, before any chart is drawn.
  if (std::string failure; SaveRefused(path, "диаграмму", failure)) {
    err << "tracelon roots: " << failure << '\n';
    return false;
  }
  const std::vector<BracketTrace>& traces = search.Traces();
  size_t count = std::min(traces.size(), ChartLimit);
  WorkBudget budget(WorkLimit{ChartTime, {}});
  for (size_t index = 0; index < count; ++index) {
    if (budget.Spent()) {
      count = index;
      break;
    }
    const BracketTrace& trace = traces[index];
    const ConvergenceChart chart(trace, epsilon, QSize(ChartWidth, ChartHeight),
                                 QGuiApplication::font(),
                                 BracketHeading(trace, search.DigitsArgument()));
    std::string failure;
    if (!SavePngFile(chart.Image(), NumberedPath(path, trace.row + 1), "диаграмму", failure)) {
      err << "tracelon roots: " << failure << '\n';
      return false;
    }
  }
  if (count < traces.size()) {
    err << "tracelon roots: диаграммы записаны только для первых " << count << " отрезков из "
        << traces.size() << ".\n";
    return false;
  }
  return true;
}

CommandOptions RootsOptionTable(Options& options) {
  CommandOptions table(
      "tracelon roots",
      "Runs \"Вычислить\" of the analysis window without windows: plots the formulas\n"
      "as tracelon plot does, scans the x range with the step h for sign changes of\n"
      "F1 - F2 and refines each bracket by bisection and by chords. Prints every row\n"
      "of the results table as four cells separated by a tab (X1, X2, bisection,\n"
      "chords), then the caption of the results. Message boxes go to standard error\n"
      "as \"TITLE: TEXT\". The plotting and the search together work for at most 10\n"
      "seconds. The status is 1 when a box was shown or a file could not be written.\n");
  options.fields.AddTo(table);
  const std::array<std::string, 3> design = DesignTexts();
  const auto text = [](std::optional<std::string>& into) {
    return [&into](const std::string& value) { into = value; };
  };
  table
      .Value("--h", TextValue, "The step h of the scan; " + design[0] + " unless given.",
             text(options.h))
      .Value("--epsilon", TextValue,
             "The tolerance of both methods; " + design[1] + " unless given.",
             text(options.epsilon))
      .Value("--decimals", TextValue,
             "The decimals the results are rounded to; " + design[2] + " unless given.",
             text(options.decimals))
      .Switch("--no-marks", "Marks no root on the plot.", [&options] { options.marks = false; })
      .Switch(
          "--steps", "Prints after the results every step of both methods, bracket by bracket.",
          [&options] { options.steps = true; }, "[--steps [--chart FILE]]")
      .Value("--chart", FileValue,
             "With --steps: writes the convergence chart of each bracket to FILE numbered "
             "before its extension (chart-1.png, chart-2.png, ...).",
             text(options.chart), "")
      .Value("--png", FileValue, "Writes the plot box with its root marks to FILE as PNG.",
             text(options.png));
  return table;
}

}  // namespace

std::string RootsCommandUsage() {
  Options scratch;
  return RootsOptionTable(scratch).Usage();
}

int RunRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  const CommandOptions arguments = RootsOptionTable(options);
  if (const auto status = arguments.Read(args, out, err)) return *status;
  if (options.chart && !options.steps) return arguments.Refuse("--chart needs --steps", err);
  options.fields.ApplySeparator();

  TableHost table;
  const std::array<std::string, 3> design = DesignTexts();
  table.texts = {options.h.value_or(design[0]), options.epsilon.value_or(design[1]),
                 options.decimals.value_or(design[2])};
  table.marks = options.marks;

  HeadlessGui gui;
  StderrMessageSink messages(err, "Tracelon");
  CommandLineHost main(options.fields, messages);
  PlotUnit unit;
  // The main window starts with the empty plot of its design ranges; the
  // search then plots the formulas, as its plot is not up to date.
  RunGuarded(messages, [&] {
    DrawAxes(unit, ToDouble(TextToNumber(options.fields.DesignText(Field::xme))),
             ToDouble(TextToNumber(options.fields.DesignText(Field::yme))),
             ToDouble(TextToNumber(options.fields.DesignText(Field::xmae))),
             ToDouble(TextToNumber(options.fields.DesignText(Field::ymae))));
  });
  RootSearch search;
  RunGuarded(messages, [&] { search.Run(unit, main, table); });

  for (const auto& row : table.rows) {
    out << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';
  }
  out << table.caption << '\n';
  if (options.steps) {
    for (const BracketTrace& trace : search.Traces()) {
      out << '\n' << IterationReport(trace, search.DigitsArgument());
    }
  }
  bool written = FinishOutput(out, err, "tracelon roots");
  std::string failure;
  if (options.png && !unit.dr.SavePng(*options.png, failure)) {
    err << "tracelon roots: " << failure << '\n';
    written = false;
  }
  if (options.chart) {
    // The tolerance the search used; one that is no number draws no line.
    Extended epsilon = 0;
    if (!TryTextToNumber(table.texts[static_cast<std::size_t>(AnalysisField::ev)], epsilon)) {
      epsilon = 0;
    }
    if (!WriteCharts(search, *options.chart, epsilon, err)) written = false;
  }
  return messages.AnyShown() || !written ? 1 : 0;
}

int RunRootsCommand(const std::vector<std::string>& args) {
  return RunRootsCommand(args, std::cout, std::cerr);
}

}  // namespace tracelon
