/*
 * Runs the root search for one set of arguments and prints its table, caption and, on request, the
 * steps of each bracket. Options are read and checked against each other first, so that a usage
 * error ends the run before anything is computed. A bracket given by hand goes straight to the
 * method lab; otherwise the analysis runs, and the printing, the lab and the charts all draw on
 * its one search object. Failures to write are gathered rather than ending the run, and together
 * with shown messages they decide the exit status.
 */
#include "cli/RootsCommand.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "canvas/HeadlessGui.h"
#include "canvas/ImageFile.h"
#include "canvas/WholeFile.h"
#include "cli/AnalysisOptions.h"
#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "cli/FieldOptions.h"
#include "cli/LabOptions.h"
#include "cli/StderrMessageSink.h"
#include "cli/TableHost.h"
#include "messages/MessageBox.h"
#include "numeric/Failures.h"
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
  AnalysisOptions analysis;
  bool steps = false;
  std::optional<std::string> png;
  // Used by WriteCharts, or handed to the lab when its methods are wanted.
  std::optional<std::string> chart;
  LabOptions lab;
};

// The size of every chart that --chart writes.
constexpr int ChartWidth = 800;
constexpr int ChartHeight = 400;
// Charts are written for this many brackets at most, and for as many as
// about ChartTime allows (some 11 ms a chart), so that the command, its search
// bounded by its own budget, always ends within seconds.
constexpr size_t ChartLimit = 1000;
// At that rate four seconds allow about 360 charts, so the time usually runs out before ChartLimit
// is reached.
constexpr std::chrono::seconds ChartTime{4};

// The chart of every bracket kept, one picture each; stops at the first that
// cannot be written. False when not every bracket got its chart.
bool WriteCharts(const RootSearch& search, const std::string& path, Extended epsilon,
                 const std::string& equation, std::ostream& err) {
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
    // Cutting count to the charts already written lets the check after the loop report the
    // shortfall.
    if (budget.Spent()) {
      count = index;
      break;
    }
    const BracketTrace& trace = traces[index];
    const ConvergenceChart chart(trace, epsilon, QSize(ChartWidth, ChartHeight),
                                 QGuiApplication::font(),
                                 ChartTitle(equation, trace, search.DigitsArgument()));
    std::string failure;
    // The number comes from trace.row, which counts from 0, and not from index. Charts written
    // before a failure stay on disk.
    if (!SavePngFile(chart.Image(), NumberedChartPath(path, trace.row + 1), "диаграмму", failure)) {
      err << "tracelon roots: " << failure << '\n';
      return false;
    }
  }
  // With 1200 traces and time to spare, 1000 charts are written, the message gives both numbers,
  // and the result is false.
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
  options.analysis.AddTo(table);
  table
      .Switch(
          "--steps", "Prints after the results every step of both methods, bracket by bracket.",
          [&options] { options.steps = true; }, "[--steps [--chart FILE]]")
      .Value("--chart", FileValue,
             "With --steps: writes the convergence chart of each bracket to FILE numbered "
             "before its extension (chart-1.png, chart-2.png, ...); with --method, the chart "
             "of all the methods chosen.",
             StoreIn(options.chart), "")
      .Value("--png", FileValue, "Writes the plot box with its root marks to FILE as PNG.",
             StoreIn(options.png));
  options.lab.AddTo(table);
  return table;
}

}  // namespace

std::string NumberedChartPath(const std::string& path, int number) {
  const size_t slash = path.find_last_of('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot in a folder name lies before name, and a dot that begins the file name lies at it;
  // neither starts an extension. In out.d/chart the dot is at 3 and name is 6, so number 2 gives
  // out.d/chart-2. Of several dots the last one counts: a.tar.gz becomes a.tar-2.gz.
  const bool extension = dot != std::string::npos && dot > name;
  const std::string suffix = "-" + std::to_string(number);
  return extension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

std::string RootsCommandUsage() {
  Options scratch;
  return RootsOptionTable(scratch).Usage();
}

namespace {

const std::string& EpsilonText(const TableHost& table) {
  return table.texts[static_cast<std::size_t>(AnalysisField::ev)];
}

// What the method lab's options say of the fields and texts, before
// anything runs: a usage error where they are wrong.
void CheckLabOptions(const Options& options, const TableHost& table) {
  const FieldOptions& fields = options.analysis.fields;
  options.lab.CheckBeforeSearch(fields.Text(Field::xme), fields.Text(Field::xmae),
                                EpsilonText(table));
  // Without --bracket an empty formula passes this check; with it both formulas must be given as
  // options.
  if (options.lab.BracketGiven() &&
      (fields.Text(Field::fni).empty() || fields.Text(Field::fni1).empty())) {
    throw std::invalid_argument("--bracket needs --f1 and --f2");
  }
}

// --bracket: the method lab on that bracket, without the search.
int RunOnBracket(const Options& options, const CommandOptions& arguments, const TableHost& table,
                 StderrMessageSink& messages, std::ostream& out, std::ostream& err) {
  // analysis.Run is not called on this path, so the text of the decimals is converted here, and
  // one that is not a number ends as a usage error.
  int32_t decimals = 0;
  try {
    decimals = TextToInteger(table.texts[static_cast<std::size_t>(AnalysisField::r)]);
  } catch (const EConvertError&) {
    return arguments.Refuse("--decimals needs a whole number", err);
  }
  // Has searched nothing: the lab gets it in place of the search of a full analysis.
  RootSearch search;
  bool written =
      options.lab.Run(search, options.analysis.fields, EpsilonText(table),
                      RootSearch::DigitsArgumentFor(decimals), options.chart, messages, out, err);
  // FinishOutput stands first so that it runs even when the lab failed; the other order would skip
  // it.
  written = FinishOutput(out, err, "tracelon roots") && written;
  return messages.AnyShown() || !written ? 1 : 0;
}

}  // namespace

int RunRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  const CommandOptions arguments = RootsOptionTable(options);
  if (const auto status = arguments.Read(args, out, err)) return *status;
  // Tested only after all arguments are read, so --chart may come before the option it needs.
  if (options.chart && !options.steps && !options.lab.Wanted()) {
    return arguments.Refuse("--chart needs --steps or --method", err);
  }
  try {
    options.lab.CheckWith(options.steps, options.png.has_value());
  } catch (const std::invalid_argument& failure) {
    return arguments.Refuse(failure.what(), err);
  }
  // Built before the checks because its table already holds the field texts that CheckLabOptions
  // reads; the search itself starts only with Run.
  CommandLineAnalysis analysis(options.analysis);
  const TableHost& table = analysis.table;
  try {
    CheckLabOptions(options, table);
  } catch (const std::invalid_argument& failure) {
    return arguments.Refuse(failure.what(), err);
  }

  HeadlessGui gui;
  StderrMessageSink messages(err, "Tracelon");
  // Leaves before the scan, so this path prints no results table or caption and writes no --png
  // file.
  if (options.lab.BracketGiven())
    return RunOnBracket(options, arguments, table, messages, out, err);
  analysis.Run(messages);
  RootSearch& search = analysis.search;

  for (const auto& row : table.rows) {
    out << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';
  }
  out << table.caption << '\n';
  if (options.steps) {
    for (const BracketTrace& trace : search.Traces()) {
      out << '\n' << IterationReport(trace, search.DigitsArgument());
    }
  }
  bool labWritten = true;
  if (options.lab.Wanted()) {
    labWritten = options.lab.Run(search, options.analysis.fields, EpsilonText(table),
                                 search.DigitsArgument(), options.chart, messages, out, err);
  }
  // The text is finished before the plot box and the charts of WriteCharts are written, so a
  // picture that fails does not cost the results.
  bool written = FinishOutput(out, err, "tracelon roots") && labWritten;
  std::string failure;
  // A failure here only clears written, so the charts below are still tried.
  if (options.png && !analysis.unit.dr.SavePng(*options.png, failure)) {
    err << "tracelon roots: " << failure << '\n';
    written = false;
  }
  // When the lab is wanted it has already been given options.chart; writing the charts of the
  // traces as well would use the same file name twice.
  if (options.chart && !options.lab.Wanted()) {
    const FieldOptions& fields = options.analysis.fields;
    const std::string equation = EquationText(fields.Text(Field::fni), fields.Text(Field::fni1));
    if (!WriteCharts(search, *options.chart, analysis.Epsilon(), equation, err)) written = false;
  }
  // A message box alone gives 1, even when every file was written.
  return messages.AnyShown() || !written ? 1 : 0;
}

int RunRootsCommand(const std::vector<std::string>& args) {
  return RunRootsCommand(args, std::cout, std::cerr);
}

}  // namespace tracelon
