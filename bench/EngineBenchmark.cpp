// The cost of one point of a curve, substitution and evaluation, for a few
// typical formulas over x = -10 ... 10 with step 0,001, beside muparser
// evaluating the same formulas at the same points. After the usual table the
// run prints the time per point of both and their ratio.
#include <benchmark/benchmark.h>

#include <muParser.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/NumericText.h"
#include "recognition/Formula.h"

namespace {

using tracelon::Extended;

struct BenchFormula {
  const char* tracelon;  // as typed, with "," as the decimal separator
  const char* muparser;
};

const BenchFormula Formulas[] = {
    {"sin(x)+cos(x)", "sin(x)+cos(x)"},      {"x*x-2", "x*x-2"},
    {"sin(x)+2,5*x^2", "sin(x)+2.5*x^2"},    {"exp(x)/(1+x^2)", "exp(x)/(1+x^2)"},
    {"|x-1|*ln(x+11)", "abs(x-1)*ln(x+11)"},
};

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

// The console table, and the time per point of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
        continue;
      }
      const double perPoint = run.real_accumulated_time / static_cast<double>(run.iterations) /
                              static_cast<double>(Points().size());
      nanoseconds_[run.run_name.function_name] = perPoint * 1e9;
    }
  }

  void PrintSummary() const {
    std::printf("\n%-18s %16s %16s %8s\n", "formula", "tracelon ns/pt", "muparser ns/pt", "ratio");
    for (const BenchFormula& formula : Formulas) {
      const auto ours = nanoseconds_.find(std::string("tracelon/") + formula.tracelon);
      const auto theirs = nanoseconds_.find(std::string("muparser/") + formula.tracelon);
      if (ours == nanoseconds_.end() || theirs == nanoseconds_.end()) continue;
      std::printf("%-18s %16.1f %16.1f %8.1f\n", formula.tracelon, ours->second, theirs->second,
                  ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const BenchFormula& formula : Formulas) {
    benchmark::RegisterBenchmark((std::string("tracelon/") + formula.tracelon).c_str(),
                                 TracelonPoints, &formula)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("muparser/") + formula.tracelon).c_str(),
                                 MuparserPoints, &formula)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
