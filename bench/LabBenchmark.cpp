// The method lab: all eight methods on one bracket, with everything a run of
// the lab works out besides them (F′ and F″ written and compiled, the
// conditions sampled, the derivatives checked, the reference root, the
// orders and the curve drawn), for ordinary formulas at the analysis
// window's epsilon 0,001 and at 1E-12.
#include <benchmark/benchmark.h>

#include <string>

#include "numeric/NumericText.h"
#include "roots/RootSearch.h"
#include "roots/lab/MethodLab.h"

namespace {

using namespace tracelon;

struct Bracket {
  const char* f1;
  const char* f2;
  const char* a;
  const char* b;
};

void Lab(benchmark::State& state, Bracket bracket, const char* epsilon) {
  SetDecimalSeparator(',');
  RootSearch search;
  search.SetFormulas(bracket.f1, bracket.f2);
  LabTexts texts;
  texts.a = bracket.a;
  texts.b = bracket.b;
  texts.epsilon = epsilon;
  texts.methods = {LabMethods.begin(), LabMethods.end()};
  LabSettings settings;
  if (const auto problem = ReadLabSettings(texts, settings)) {
    state.SkipWithError(problem->c_str());
    return;
  }
  for (auto _ : state) {
    WorkBudget budget;
    const LabResult result = RunMethodLab(search, settings, budget);
    benchmark::DoNotOptimize(result.methods.data());
    if (result.workSpent) state.SkipWithError("the budget ran out");
  }
}

const Bracket SquareRoot{"x*x", "2", "1,4", "1,45"};
const Bracket SineAndCosine{"sin(x)+cos(x)", "0", "2,35", "2,4"};
const Bracket Logarithm{"ln(x)*x", "1", "1,7", "1,8"};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [name, bracket] : {std::pair{"x*x=2", SquareRoot},
                                      std::pair{"sin(x)+cos(x)=0", SineAndCosine},
                                      std::pair{"ln(x)*x=1", Logarithm}}) {
    for (const char* epsilon : {"0,001", "1E-12"}) {
      benchmark::RegisterBenchmark((std::string("lab/") + name + "/" + epsilon).c_str(), Lab,
                                   bracket, epsilon)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
