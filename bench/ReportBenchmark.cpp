// The report of an analysis with a thousand roots (F1 sin(157*x) against 0
// over x = -10 ... 10, h 0,005) against the budget of ten seconds: making
// its document (the details of the first 100 roots), its PDF file and its
// HTML page, and the whole of tracelon report to a file. Each runs once; the
// counters give the seconds, the budget, the rows, the pages and the bytes.
// A small one, x*x against 2, is timed beside it.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/AnalysisOptions.h"
#include "cli/CommandOptions.h"
#include "cli/ReportCommand.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"
#include "plot/WorkBudget.h"
#include "roots/report/AnalysisReport.h"
#include "roots/report/ReportHtml.h"
#include "roots/report/ReportPages.h"
#include "roots/report/ReportPdf.h"

namespace {

using namespace tracelon;

// The two formulas and the step are kept as the texts the command line takes, so one case can feed
// both the direct analysis and the whole command.
struct Case {
  std::string f1;
  std::string f2;
  std::string h;
};

// The roots of sin(157*x) lie pi/157, about 0,02, apart, so the step 0,005 puts about four steps
// between neighbours. From -10 to 10 that makes 999 roots: 499 on each side, and x = 0.
const Case Thousand{"sin(157*x)", "0", "0,005"};
const Case WorkedExample{"x*x", "2", "0,05"};

// The separator goes with the formulas because h is written with a comma.
std::vector<std::string> Arguments(const Case& c) {
  return {"--separator", ",", "--f1", c.f1, "--f2", c.f2, "--h", c.h};
}

// The analysis and its record, as tracelon report makes them.
struct Analysis {
  explicit Analysis(const Case& c) {
    const std::vector<std::string> args = Arguments(c);
    CommandOptions table("", "");
    options.AddTo(table);
    // The loop has no increment of its own: Take moves index past what it has read, and the loop
    // ends only because of that.
    for (std::size_t index = 0; index < args.size();) table.Take(args, index);
    // Built only now, since the options must first be filled from the arguments; that is why the
    // member is an optional.
    analysis.emplace(options);
    analysis->Run(sink);
    record = analysis->Record();
    // The choice covers every row, so the record has to be taken before it.
    choice.rows = AllRows(record.rows.size());
    choice.madeAt = ReportTimeText(QDateTime::currentDateTime());
  }
  ReportDocument Document() const {
    // Each document gets a fresh budget, so an iteration doesn't start with time already spent by
    // the one before.
    WorkBudget budget;
    return AnalysisReport(record, choice, budget);
  }

  AnalysisOptions options;
  RecordingMessageSink sink;
  std::optional<CommandLineAnalysis> analysis;
  AnalysisRecord record;
  ReportChoice choice;
};

// The counters are assigned, not summed: after several iterations they show the last one.
void Counters(benchmark::State& state, std::chrono::steady_clock::duration took,
              const Analysis& analysis) {
  state.counters["seconds"] = std::chrono::duration<double>(took).count();
  state.counters["budget"] = std::chrono::duration<double>(WorkLimit::DefaultWorkTime).count();
  state.counters["rows"] = static_cast<double>(analysis.record.rows.size());
}

void Document(benchmark::State& state, const Case& c) {
  // The search runs here, outside the timed loop, so only the making of the report is measured.
  const Analysis analysis(c);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ReportDocument document = analysis.Document();
    Counters(state, std::chrono::steady_clock::now() - start, analysis);
    state.counters["blocks"] = static_cast<double>(document.Blocks().size());
  }
}

void Pdf(benchmark::State& state, const Case& c) {
  const Analysis analysis(c);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The document is made anew inside the measured span, so these seconds include its making as
    // well as the PDF.
    const QByteArray bytes = ReportPdf(analysis.Document());
    Counters(state, std::chrono::steady_clock::now() - start, analysis);
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}

void Html(benchmark::State& state, const Case& c) {
  const Analysis analysis(c);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QByteArray bytes = ReportHtml(analysis.Document());
    Counters(state, std::chrono::steady_clock::now() - start, analysis);
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}

// tracelon report from its arguments to the file: the search and the report.
void Command(benchmark::State& state, const Case& c) {
  // The directory is removed with its contents when the function returns, so it must outlive the
  // loop.
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("report.pdf").toStdString();
  std::vector<std::string> args = Arguments(c);
  args.insert(args.end(), {"--pdf", path});
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = RunReportCommand(args, out, err);
    state.counters["seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["budget"] = std::chrono::duration<double>(WorkLimit::DefaultWorkTime).count();
    state.counters["status"] = status;
    // The size is read after the clock has stopped; a file that doesn't exist counts as 0 bytes.
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
  }
}

// A fixed count of one keeps the library from repeating a slow case to fill its minimum time.
BENCHMARK_CAPTURE(Document, thousand_roots, Thousand)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Pdf, thousand_roots, Thousand)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Html, thousand_roots, Thousand)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Command, thousand_roots, Thousand)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Pdf, worked_example, WorkedExample)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Html, worked_example, WorkedExample)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform when the application object is made, so this must come first; a value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetDecimalSeparator(',');
  // Initialize takes the library's own flags out of argv, so whatever is left after it counts as
  // unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
