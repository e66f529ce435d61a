// The long commands against their budget of ten seconds: the draw command
// and the root search (with and without the analysis window's table) for
// formulas that are cheap at a fine step, costly at a coarse one, or find a
// hundred thousand roots. Each runs once; the counters give its time in
// seconds, the budget, and whether it stopped on the budget (1) or ran whole
// (0). Adding a row to the analysis window's table is timed with 10 and with
// 100 000 rows already in it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandLineHost.h"
#include "cli/FieldOptions.h"
#include "cli/TableHost.h"
#include "gui/analysis/Tcor.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"
#include "roots/AnalysisHost.h"
#include "roots/RootSearch.h"

namespace {

using namespace tracelon;

std::string Repeated(const std::string& unit, int times, const std::string& tail) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text + tail;
}

struct Command {
  std::string formula;
  std::string f2;
  std::string from;
  std::string to;
  std::string step;  // the step of the plot, or h of the search
};

// The main window's fields of a command; the plot's step is its step.
FieldOptions FieldsOf(const Command& command) {
  SetDecimalSeparator(',');
  FieldOptions fields;
  fields.SetText(Field::fni, command.formula);
  fields.SetText(Field::fni1, command.f2);
  fields.SetText(Field::xme, command.from);
  fields.SetText(Field::xmae, command.to);
  fields.SetText(Field::stepe, command.step);
  return fields;
}

bool StoppedOnTheBudget(const RecordingMessageSink& sink) {
  for (const auto& message : sink.Messages()) {
    if (message.text.find("слишком много времени") != std::string::npos) return true;
  }
  return false;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration took, bool stopped) {
  state.counters["seconds"] = std::chrono::duration<double>(took).count();
  state.counters["budget"] = std::chrono::duration<double>(WorkLimit::DefaultWorkTime).count();
  state.counters["stopped"] = stopped ? 1 : 0;
}

void Plot(benchmark::State& state, const Command& command) {
  const FieldOptions fields = FieldsOf(command);
  for (auto _ : state) {
    RecordingMessageSink sink;
    CommandLineHost host{fields, sink};
    PlotUnit unit;
    const auto start = std::chrono::steady_clock::now();
    DrawCommand(unit, host);
    Report(state, std::chrono::steady_clock::now() - start, StoppedOnTheBudget(sink));
  }
}

// The plot box as the search finds it with the plot up to date.
PlotUnit PlottedUnit() {
  PlotUnit unit;
  DrawAxes(unit, -10, -5, 10, 5);
  unit.Plotted = 1;
  return unit;
}

// The search alone, with the plot up to date.
void Roots(benchmark::State& state, const Command& command) {
  const FieldOptions fields = FieldsOf(command);
  for (auto _ : state) {
    RecordingMessageSink sink;
    CommandLineHost host{fields, sink};
    PlotUnit unit = PlottedUnit();
    TableHost table;
    table.texts = {command.step, "0,001", "4"};
    RootSearch search;
    const auto start = std::chrono::steady_clock::now();
    search.Run(unit, host, table);
    Report(state, std::chrono::steady_clock::now() - start, StoppedOnTheBudget(sink));
    state.counters["rows"] = static_cast<double>(table.rows.size());
  }
}

// "Вычислить" in the analysis window, whose table is shown as it fills.
void AnalysisWindow(benchmark::State& state, const Command& command) {
  const FieldOptions fields = FieldsOf(command);
  for (auto _ : state) {
    RecordingMessageSink sink;
    CommandLineHost host{fields, sink};
    PlotUnit unit = PlottedUnit();
    Tcor window(unit, host);
    window.hv()->setText(QString::fromStdString(command.step));
    window.show();
    const auto start = std::chrono::steady_clock::now();
    window.Button1Click();
    Report(state, std::chrono::steady_clock::now() - start, StoppedOnTheBudget(sink));
    state.counters["rows"] = window.res()->rowCount();
  }
}

const Command Cheap{"sin(x)*cos(x)+exp(-x*x)/(1+x^2)+ln(|x|+1)-arctg(x)", "", "-10", "10",
                    "0,00001"};
const Command Colons16383{Repeated("x:", 16383, "x"), "", "2", "10", "0,007"};
const Command Colons8191{Repeated("x:", 8191, "x"), "0", "2", "10", "0,002"};
const Command Nested{std::string(16383, '(') + "x" + std::string(16383, ')'), "", "-10", "10",
                     "0,001"};
const Command SumOfX{Repeated("x+", 16383, "x"), "", "-10", "10", "0,001"};
const Command ManyRoots{"sin(1000000*x)", "0", "-10", "10", "0,00001"};
const Command Design{"sin(x)+cos(x)", "x*x-2", "-10", "10", "0,001"};

BENCHMARK_CAPTURE(Plot, design_fields, Design)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Plot, fifty_characters_at_step_1e5, Cheap)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Plot, colons_16383_at_step_0_007, Colons16383)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Plot, nested_parentheses_at_the_design_step, Nested)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Plot, sum_of_16384_x_at_the_design_step, SumOfX)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Roots, colons_8191_at_h_0_002, Colons8191)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Roots, sin_1000000x_at_h_1e5, ManyRoots)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(AnalysisWindow, sin_1000000x_at_h_1e5, ManyRoots)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// One row appended to the analysis window's table and its four cells
// written, with `state.range(0)` rows in the table already.
void AppendRowToTheTable(benchmark::State& state) {
  SetDecimalSeparator(',');
  FieldOptions fields;
  RecordingMessageSink sink;
  CommandLineHost host{fields, sink};
  PlotUnit unit;
  Tcor window(unit, host);
  window.show();
  window.ClearTable();
  const int before = static_cast<int>(state.range(0));
  for (int row = 0; row < before; ++row) {
    window.AppendRow();
    for (int column = 0; column < 4; ++column) window.SetCell(column, row, "1,2345");
  }
  for (auto _ : state) {
    const int row = window.res()->rowCount();
    window.AppendRow();
    for (int column = 0; column < 4; ++column) window.SetCell(column, row, "1,2345");
  }
}
BENCHMARK(AppendRowToTheTable)
    ->Arg(10)
    ->Arg(100000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes (it cannot raise a window) would mix with
  // the table.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg) {
      std::fprintf(stderr, "%s\n", qPrintable(text));
    }
  });
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
