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

#include "canvas/HeadlessGui.h"
#include "canvas/ImageFile.h"
#include "cli/AnalysisOptions.h"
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
  AnalysisOptions analysis;
  bool steps = false;
  std::optional<std::string> png;
  std::optional<std::string> chart;
};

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
// counts, so that a folder with a dot in its name stays as it is.
std::string NumberedPath(const std::string& path, int number) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string suffix = "-" + std::to_string(number);
  return extension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

// The chart of every bracket kept, one picture each; stops at the first that
// cannot be written. False when not every bracket got its chart.
bool WriteCharts(const RootSearch& search, const std::string& path, Extended epsilon,
                 std::ostream& err) {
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

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t index = 0; index < args.size();) {
    if (options.analysis.Take(args, index)) continue;
    const std::string& option = args[index];
    if (option == "--png") {
      options.png = TakeOptionText(args, index);
    } else if (option == "--chart") {
      options.chart = TakeOptionText(args, index);
    } else if (option == "--steps") {
      options.steps = true;
      ++index;
    } else {
      throw std::invalid_argument("unknown argument '" + option + "'");
    }
  }
  if (options.chart && !options.steps) throw std::invalid_argument("--chart needs --steps");
  return options;
}

}  // namespace

const char* RootsCommandUsage() {
  return "tracelon roots [--x-from TEXT] [--x-to TEXT] [--y-from TEXT] [--y-to TEXT] "
         "[--step TEXT] [--f1 TEXT] [--f2 TEXT] [--separator ,|.] [--h TEXT] [--epsilon TEXT] "
         "[--decimals TEXT] [--no-marks] [--steps [--chart FILE]] [--png FILE]";
}

int RunRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const std::invalid_argument& failure) {
    err << "tracelon roots: " << failure.what() << "\nusage: " << RootsCommandUsage() << '\n';
    return 2;
  }
  HeadlessGui gui;
  StderrMessageSink messages(err, "Tracelon");
  CommandLineAnalysis analysis(options.analysis, messages);
  const TableHost& table = analysis.table;
  const RootSearch& search = analysis.search;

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
  if (options.png && !analysis.unit.dr.SavePng(*options.png, failure)) {
    err << "tracelon roots: " << failure << '\n';
    written = false;
  }
  if (options.chart) {
    if (!WriteCharts(search, *options.chart, analysis.Epsilon(), err)) written = false;
  }
  return messages.AnyShown() || !written ? 1 : 0;
}

int RunRootsCommand(const std::vector<std::string>& args) {
  return RunRootsCommand(args, std::cout, std::cerr);
}

}  // namespace tracelon
