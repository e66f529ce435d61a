// The cost of one point of a curve, substitution and evaluation, for a few
// typical formulas over x = -10 ... 10 with step 0,001, by the rewriting and
// by the compiled formula, beside its peers evaluating the same formulas at
// the same points: muparser, GNU libmatheval and the formulas written as C++
// functions over double (native). The compiled formula takes them all at
// once, muparser one at a time and in its bulk way on one thread, libmatheval
// and the native functions one at a time; each but the rewriting five times
// over, the fastest repetition counting. After the usual table the run
// prints the time per point of each, then one line per formula
// "ratio<TAB>FORMULA<TAB>R" (compiled time per point over muparser's faster
// way), "geomean<TAB>R" over the formulas, "native-geomean<TAB>R" and
// "matheval-geomean<TAB>R" (the geometric means of compiled over the native
// functions and over libmatheval), "identity<TAB>NS<TAB>NS" (the compiled
// formula x and muparser's, per point), and
// "draw<TAB>MS", the time of one whole draw command with the design fields and
// F1 sin(x)+cos(x), F2 x*x-2; then for each formula "scan<TAB>FORMULA<TAB>NS"
// twice, the root search's scan of the formula against 0 per point on one
// thread and on all the kept workers, and "roots<TAB>MS", one whole search of
// F1 sin(10*x)+cos(3*x), F2 0,1*x over x = -1000 ... 1000 with h 0,0005, the
// plot up to date; "prepare<TAB>CHARACTERS<TAB>MS", the preparation of
// formulas of 7 500, 15 000 and 30 000 characters, and "long<TAB>MS", one draw
// command with the design fields whose F1 is the 30 000 characters of
// "sin(x)+" repeated, F2 empty.
#include <benchmark/benchmark.h>

#include <muParser.h>
#ifdef TRACELON_MATHEVAL
#include <matheval.h>
#endif
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "DesignDraw.h"
#include "canvas/HeadlessGui.h"
#include "cli/CommandLineHost.h"
#include "cli/FieldOptions.h"
#include "cli/TableHost.h"
#include "formula/Formula.h"
#include "formula/fast/CompiledFormula.h"
#include "formula/fast/DecimalRounding.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"
#include "roots/RootSearch.h"

namespace {

using tracelon::Extended;

// The sum of a formula written as a C++ function over double at every point,
// the function inlined into the loop.
template <typename Formula>
double NativeSum(const std::vector<double>& xs, Formula formula) {
  double sum = 0;
  for (double x : xs) sum += formula(x);
  return sum;
}

struct BenchFormula {
  const char* tracelon;  // as typed, with "," as the decimal separator
  const char* muparser;
  const char* matheval;
  double (*native)(const std::vector<double>& xs);  // the sum over xs
};

const BenchFormula Formulas[] = {
    {"sin(x)+cos(x)", "sin(x)+cos(x)", "sin(x)+cos(x)",
     [](const std::vector<double>& xs) {
       return NativeSum(xs, [](double x) { return std::sin(x) + std::cos(x); });
     }},
    {"x*x-2", "x*x-2", "x*x-2",
     [](const std::vector<double>& xs) {
       return NativeSum(xs, [](double x) { return x * x - 2; });
     }},
    {"sin(x)+2,5*x^2", "sin(x)+2.5*x^2", "sin(x)+2.5*x^2",
     [](const std::vector<double>& xs) {
       return NativeSum(xs, [](double x) { return std::sin(x) + 2.5 * (x * x); });
     }},
    {"exp(x)/(1+x^2)", "exp(x)/(1+x^2)", "exp(x)/(1+x^2)",
     [](const std::vector<double>& xs) {
       return NativeSum(xs, [](double x) { return std::exp(x) / (1 + x * x); });
     }},
    {"|x-1|*ln(x+11)", "abs(x-1)*ln(x+11)", "abs(x-1)*log(x+11)",
     [](const std::vector<double>& xs) {
       return NativeSum(xs, [](double x) { return std::fabs(x - 1) * std::log(x + 11); });
     }},
};

// The formula x itself: what every formula pays beside its operations, x
// taken to fifteen digits and the result written back as an extended value,
// and what muparser pays for one point beside its operations. Apart from
// the five, whose means it does not enter.
const BenchFormula Identity = {"x", "x", "x", [](const std::vector<double>& xs) {
                                 return NativeSum(xs, [](double x) { return x; });
                               }};

// x = -10, -9,999, ..., 10: 20001 points.
const std::vector<Extended>& Points() {
  static const std::vector<Extended> points = [] {
    std::vector<Extended> xs;
    for (int i = 0; i <= 20000; ++i) xs.push_back(-10 + static_cast<Extended>(i) * 0.001L);
    return xs;
  }();
  return points;
}

void SetPerPoint(benchmark::State& state) {
  state.counters["per_point"] = benchmark::Counter(
      static_cast<double>(Points().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TracelonPoints(benchmark::State& state, const BenchFormula* formula) {
  tracelon::SetDecimalSeparator(',');
  std::string prepared = formula->tracelon;
  tracelon::PrepareFormula(prepared, "x");
  for (auto _ : state) {
    Extended sum = 0;
    for (Extended x : Points()) {
      Extended value = 0;
      tracelon::EvaluateFormula(tracelon::SubstituteVariable(prepared, 'x', x), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}

void CompiledPoints(benchmark::State& state, const BenchFormula* formula) {
  tracelon::SetDecimalSeparator(',');
  auto compiled = tracelon::CompiledFormula::Prepare(formula->tracelon);
  const std::vector<Extended>& xs = Points();
  std::vector<Extended> values(xs.size());
  std::unique_ptr<bool[]> evaluated(new bool[xs.size()]);
  for (auto _ : state) {
    compiled.EvaluateMany(xs.data(), xs.size(), values.data(), evaluated.get());
    // A double sum, as muparser's.
    double sum = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (evaluated[i]) sum += static_cast<double>(values[i]);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}

// The 15-digit rounding of a written back result, directly and through text.
void RoundingDirect(benchmark::State& state) {
  for (auto _ : state) {
    Extended sum = 0;
    for (Extended x : Points()) sum += tracelon::RoundTo15Digits(x * 1.1L);
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}
BENCHMARK(RoundingDirect)->Unit(benchmark::kMillisecond);

void RoundingThroughText(benchmark::State& state) {
  for (auto _ : state) {
    Extended sum = 0;
    for (Extended x : Points()) {
      Extended value = 0;
      tracelon::TryTextToNumber(tracelon::NumberToText(x * 1.1L), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}
BENCHMARK(RoundingThroughText)->Unit(benchmark::kMillisecond);

void MuparserPoints(benchmark::State& state, const BenchFormula* formula) {
  double x = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.SetExpr(formula->muparser);
  for (auto _ : state) {
    double sum = 0;
    for (Extended point : Points()) {
      x = static_cast<double>(point);
      sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}

// muparser's own way with many points, on one thread: x from an array, the
// results into another.
void MuparserBulk(benchmark::State& state, const BenchFormula* formula) {
#ifdef _OPENMP
  omp_set_num_threads(1);
#endif
  std::vector<double> xs;
  for (Extended point : Points()) xs.push_back(static_cast<double>(point));
  std::vector<double> results(xs.size());
  mu::Parser parser;
  parser.DefineVar("x", xs.data());
  parser.SetExpr(formula->muparser);
  for (auto _ : state) {
    parser.Eval(results.data(), static_cast<int>(results.size()));
    double sum = 0;
    for (double result : results) sum += result;
    benchmark::DoNotOptimize(sum);
  }
  SetPerPoint(state);
}

// The formula as a C++ function over double, inlined, one point after the
// other.
void NativePoints(benchmark::State& state, const BenchFormula* formula) {
  std::vector<double> xs;
  for (Extended point : Points()) xs.push_back(static_cast<double>(point));
  for (auto _ : state) benchmark::DoNotOptimize(formula->native(xs));
  SetPerPoint(state);
}

#ifdef TRACELON_MATHEVAL
// GNU libmatheval, one point at a time.
void MathevalPoints(benchmark::State& state, const BenchFormula* formula) {
  std::string text = formula->matheval;
  void* evaluator = evaluator_create(text.data());
  if (evaluator == nullptr) {
    state.SkipWithError("libmatheval does not read the formula");
    return;
  }
  std::vector<double> xs;
  for (Extended point : Points()) xs.push_back(static_cast<double>(point));
  for (auto _ : state) {
    double sum = 0;
    for (double x : xs) sum += evaluator_evaluate_x(evaluator, x);
    benchmark::DoNotOptimize(sum);
  }
  evaluator_destroy(evaluator);
  SetPerPoint(state);
}
#endif

// The compiled formula and its peers are timed several times over, each
// repetition as long as the others: on a busy machine the fastest is the one
// least disturbed, and the ratios compare the fastest of each.
constexpr int Repetitions = 5;
constexpr const char* FastestName = "fastest";

double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// The console table, and the time per point of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  // A run timed once, or the fastest of its repetitions.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool taken = run.run_type == Run::RT_Iteration ? run.repetitions <= 1
                                                           : run.aggregate_name == FastestName;
      if (!taken || run.error_occurred || run.iterations == 0) continue;
      const double perPoint = run.real_accumulated_time / static_cast<double>(run.iterations) /
                              static_cast<double>(Points().size());
      nanoseconds_[run.run_name.function_name] = perPoint * 1e9;
    }
  }

  void PrintSummary() const {
    std::printf("\n%-18s %16s %16s %16s %16s %16s %16s %8s\n", "formula", "rewriting ns/pt",
                "compiled ns/pt", "muparser ns/pt", "muparser bulk", "matheval ns/pt",
                "native ns/pt", "ratio");
    for (const BenchFormula& formula : Formulas) {
      const double ours = Find("tracelon/", formula);
      const double compiled = Find("compiled/", formula);
      std::printf("%-18s %16.1f %16.1f %16.1f %16.1f %16.1f %16.1f %8.2f\n", formula.tracelon, ours,
                  compiled, Find("muparser/", formula), Find("muparser-bulk/", formula),
                  Find("matheval/", formula), Find("native/", formula),
                  compiled / Muparser(formula));
    }
    std::printf("\n");
    for (const BenchFormula& formula : Formulas) {
      std::printf("ratio\t%s\t%.3f\n", formula.tracelon,
                  Find("compiled/", formula) / Muparser(formula));
    }
    std::printf("geomean\t%.3f\n",
                GeometricMean([&](const BenchFormula& formula) { return Muparser(formula); }));
    std::printf("native-geomean\t%.3f\n", GeometricMean([&](const BenchFormula& formula) {
                  return Find("native/", formula);
                }));
    std::printf("matheval-geomean\t%.3f\n", GeometricMean([&](const BenchFormula& formula) {
                  return Find("matheval/", formula);
                }));
    std::printf("identity\t%.1f\t%.1f\n", Find("compiled/", Identity), Muparser(Identity));
  }

 private:
  // The geometric mean over the formulas of the compiled time per point over
  // the peer's; NaN where the peer did not run.
  template <typename Peer>
  double GeometricMean(Peer peer) const {
    double logSum = 0;
    int count = 0;
    for (const BenchFormula& formula : Formulas) {
      const double ratio = Find("compiled/", formula) / peer(formula);
      if (!(ratio > 0 && std::isfinite(ratio))) return std::nan("");
      logSum += std::log(ratio);
      ++count;
    }
    return std::exp(logSum / count);
  }

  // muparser's time per point, the faster of its two ways.
  double Muparser(const BenchFormula& formula) const {
    const double single = Find("muparser/", formula);
    const double bulk = Find("muparser-bulk/", formula);
    return std::isnan(bulk) || single < bulk ? single : bulk;
  }

  // Time per point of a run, NaN when it did not run.
  double Find(const char* kind, const BenchFormula& formula) const {
    const auto found = nanoseconds_.find(std::string(kind) + formula.tracelon);
    return found == nanoseconds_.end() ? std::nan("") : found->second;
  }

  std::map<std::string, double> nanoseconds_;
};

// One whole draw command with the design fields, F1 sin(x)+cos(x) and F2
// x*x-2, in the default pixel mode: the median of a few runs, in ms.
double DrawCommandMilliseconds() {
  tracelon::DesignDraw draw;
  std::vector<double> times;
  for (int run = 0; run < 15; ++run) {
    const auto start = std::chrono::steady_clock::now();
    draw.Run();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One whole root search of F1 against F2 over [from; to] with h, the plot up
// to date: the fastest of `runs`, in ms, with the number of points it scanned.
double SearchMilliseconds(const char* f1, const char* f2, const char* from, const char* to,
                          const char* h, tracelon::RootSearch::ScanWay way, int runs,
                          int64_t& points) {
  using namespace tracelon;
  SetDecimalSeparator(',');
  FieldOptions fields;
  fields.SetText(Field::fni, f1);
  fields.SetText(Field::fni1, f2);
  fields.SetText(Field::xme, from);
  fields.SetText(Field::xmae, to);
  double fastest = 0;
  for (int run = 0; run < runs; ++run) {
    RecordingMessageSink sink;
    CommandLineHost host{fields, sink};
    PlotUnit unit;
    DrawAxes(unit, -10, -5, 10, 5);
    unit.Plotted = 1;
    TableHost table;
    table.texts = {h, "0,001", "4"};
    RootSearch search;
    search.SetScanWay(way);
    const auto start = std::chrono::steady_clock::now();
    search.Run(unit, host, table);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (run == 0 || ms < fastest) fastest = ms;
    // Every evaluation beyond the brackets' is a scan point.
    int64_t bracketEvaluations = 0;
    for (const BracketTrace& trace : search.Traces()) {
      bracketEvaluations += trace.bisection.evaluations + trace.chords.evaluations;
    }
    points = search.Evaluations() - bracketEvaluations;
  }
  return fastest;
}

// `unit` (which ends in a sign) repeated, then more signs and an "x": exactly
// `length` characters.
std::string LongFormula(const std::string& unit, std::size_t length) {
  std::string text;
  while (text.size() + unit.size() < length) text += unit;
  return text + std::string(length - text.size() - 1, '+') + "x";
}

// The median of `runs` timings of `work`, in ms.
template <typename Work>
double MedianMilliseconds(int runs, Work work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The preparation of long formulas of every kind of step, and a long formula
// plotted at the design step on the workers.
void PrintLongFormulaFigures() {
  tracelon::SetDecimalSeparator(',');
  for (const std::size_t length : {7500, 15000, 30000}) {
    const std::string text = LongFormula("sin(x)+cos(x)*x^2-|x|/3+", length);
    std::printf("prepare\t%zu\t%.1f\n", length, MedianMilliseconds(5, [&] {
                  benchmark::DoNotOptimize(tracelon::CompiledFormula::Prepare(text));
                }));
  }
  tracelon::DesignDraw draw;
  draw.fields.SetText(tracelon::Field::fni, LongFormula("sin(x)+", 30000));
  draw.fields.SetText(tracelon::Field::fni1, "");
  std::printf("long\t%.1f\n", MedianMilliseconds(3, [&] { draw.Run(); }));
}

void PrintSearchFigures() {
  using Way = tracelon::RootSearch::ScanWay;
  for (const BenchFormula& formula : Formulas) {
    for (Way way : {Way::OneThread, Way::Workers}) {
      int64_t points = 0;
      // x = -10 ... 10 with h 0,00001: 2 000 001 points.
      const double ms =
          SearchMilliseconds(formula.tracelon, "0", "-10", "10", "0,00001", way, 3, points);
      std::printf("scan\t%s\t%.2f\t%s\n", formula.tracelon,
                  points > 0 ? ms * 1e6 / static_cast<double>(points) : 0.0,
                  way == Way::OneThread ? "one thread" : "workers");
    }
  }
  int64_t points = 0;
  std::printf("roots\t%.1f\n", SearchMilliseconds("sin(10*x)+cos(3*x)", "0,1*x", "-1000", "1000",
                                                  "0,0005", Way::Workers, 3, points));
}

}  // namespace

int main(int argc, char** argv) {
  struct Way {
    const char* prefix;
    void (*run)(benchmark::State&, const BenchFormula*);
    bool repeated;
  };
  const Way ways[] = {
      {"tracelon/", TracelonPoints, false}, {"compiled/", CompiledPoints, true},
      {"muparser/", MuparserPoints, true},  {"muparser-bulk/", MuparserBulk, true},
#ifdef TRACELON_MATHEVAL
      {"matheval/", MathevalPoints, true},
#endif
      {"native/", NativePoints, true},
  };
  std::vector<const BenchFormula*> timed;
  for (const BenchFormula& formula : Formulas) timed.push_back(&formula);
  timed.push_back(&Identity);
  for (const BenchFormula* formula : timed) {
    for (const Way& way : ways) {
      // The identity only where its line is printed.
      if (formula == &Identity && std::string(way.prefix).rfind("compiled/", 0) != 0 &&
          std::string(way.prefix).rfind("muparser", 0) != 0) {
        continue;
      }
      auto* registered =
          benchmark::RegisterBenchmark((std::string(way.prefix) + formula->tracelon).c_str(),
                                       way.run, formula)
              ->Unit(benchmark::kMillisecond);
      if (way.repeated) {
        registered->Repetitions(Repetitions)
            ->ComputeStatistics(FastestName, Fastest)
            ->DisplayAggregatesOnly(true);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  {
    tracelon::HeadlessGui gui;  // the axis labels are drawn with QtGui
    std::printf("draw\t%.3f\n", DrawCommandMilliseconds());
    PrintSearchFigures();
    PrintLongFormulaFigures();
  }
  benchmark::Shutdown();
  return 0;
}
