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
constexpr std::chrono::seconds ChartTime{4};

// The chart of every bracket kept, one picture each; stops at the first that
// cannot be written. False when not every bracket got its chart.
bool WriteCharts(const RootSearch& search, const std::string& path, Extended epsilon,
                 const std::string& equation, std::ostream& err) {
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
                                 ChartTitle(equation, trace, search.DigitsArgument()));
    std::string failure;
    if (!SavePngFile(chart.Image(), NumberedChartPath(path, trace.row + 1), "диаграмму", failure)) {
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
    if (options.lab.Take(args, index)) continue;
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
  if (options.chart && !options.steps && !options.lab.Wanted()) {
    throw std::invalid_argument("--chart needs --steps or --method");
  }
  options.lab.CheckWith(options.steps, options.png.has_value());
  return options;
}

}  // namespace

std::string NumberedChartPath(const std::string& path, int number) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string suffix = "-" + std::to_string(number);
  return extension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

const char* RootsCommandUsage() {
  return "tracelon roots [--x-from TEXT] [--x-to TEXT] [--y-from TEXT] [--y-to TEXT] "
         "[--step TEXT] [--f1 TEXT] [--f2 TEXT] [--separator ,|.] [--h TEXT] [--epsilon TEXT] "
         "[--decimals TEXT] [--no-marks] [--steps [--chart FILE]] [--png FILE] "
         "[--method LIST [--bracket A B] [--x0 auto|a|b|NUMBER] [--phi TEXT] "
         "[--stop interval|step|residual] [--max-iter N] [--compare] [--continue] "
         "[--chart FILE]]";
}

namespace {

int UsageError(std::ostream& err, const char* what) {
  err << "tracelon roots: " << what << "\nusage: " << RootsCommandUsage() << '\n';
  return 2;
}

const std::string& EpsilonText(const TableHost& table) {
  return table.texts[static_cast<std::size_t>(AnalysisField::ev)];
}

// What the method lab's options say of the fields and texts, before
// anything runs: a usage error where they are wrong.
void CheckLabOptions(const Options& options, const TableHost& table) {
  const FieldOptions& fields = options.analysis.fields;
  options.lab.CheckBeforeSearch(fields.Text(Field::xme), fields.Text(Field::xmae),
                                EpsilonText(table));
  if (options.lab.BracketGiven() &&
      (fields.Text(Field::fni).empty() || fields.Text(Field::fni1).empty())) {
    throw std::invalid_argument("--bracket needs --f1 and --f2");
  }
}

// --bracket: the method lab on that bracket, without the search.
int RunOnBracket(const Options& options, const TableHost& table, StderrMessageSink& messages,
                 std::ostream& out, std::ostream& err) {
  int32_t decimals = 0;
  try {
    decimals = TextToInteger(table.texts[static_cast<std::size_t>(AnalysisField::r)]);
  } catch (const EConvertError&) {
    return UsageError(err, "--decimals needs a whole number");
  }
  RootSearch search;
  bool written =
      options.lab.Run(search, options.analysis.fields, EpsilonText(table),
                      RootSearch::DigitsArgumentFor(decimals), options.chart, messages, out, err);
  written = FinishOutput(out, err, "tracelon roots") && written;
  return messages.AnyShown() || !written ? 1 : 0;
}

}  // namespace

int RunRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const std::invalid_argument& failure) {
    return UsageError(err, failure.what());
  }
  CommandLineAnalysis analysis(options.analysis);
  const TableHost& table = analysis.table;
  try {
    CheckLabOptions(options, table);
  } catch (const std::invalid_argument& failure) {
    return UsageError(err, failure.what());
  }

  HeadlessGui gui;
  StderrMessageSink messages(err, "Tracelon");
  if (options.lab.BracketGiven()) return RunOnBracket(options, table, messages, out, err);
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
  bool written = FinishOutput(out, err, "tracelon roots") && labWritten;
  std::string failure;
  if (options.png && !analysis.unit.dr.SavePng(*options.png, failure)) {
    err << "tracelon roots: " << failure << '\n';
    written = false;
  }
  if (options.chart && !options.lab.Wanted()) {
    const FieldOptions& fields = options.analysis.fields;
    const std::string equation = EquationText(fields.Text(Field::fni), fields.Text(Field::fni1));
    if (!WriteCharts(search, *options.chart, analysis.Epsilon(), equation, err)) written = false;
  }
  return messages.AnyShown() || !written ? 1 : 0;
}

int RunRootsCommand(const std::vector<std::string>& args) {
  return RunRootsCommand(args, std::cout, std::cerr);
}

}  // namespace tracelon
