// The plot box: one whole draw command with the design fields and the two
// formulas sin(x)+cos(x) and x*x-2, in pixel and in segment mode (about
// 20 000 points per curve), and DrawAxes alone for the design ranges and for
// bounds of a milliard.
#include <benchmark/benchmark.h>

#include "DesignDraw.h"
#include "canvas/HeadlessGui.h"

namespace {

using namespace tracelon;

void DrawCommandDesignFields(benchmark::State& state) {
  DesignDraw draw;
  DrawAxes(draw.unit, -10, -5, 10, 5);
  draw.unit.PixelMode = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    draw.Run();
    benchmark::DoNotOptimize(draw.unit.dr.Pixels().data());
  }
  if (!draw.sink.Messages().empty()) state.SkipWithError("the draw command showed a message");
  state.SetLabel(draw.unit.PixelMode == 1 ? "pixels" : "segments");
}
BENCHMARK(DrawCommandDesignFields)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void DrawAxesBounds(benchmark::State& state, double bound) {
  PlotUnit unit;
  for (auto _ : state) {
    DrawAxes(unit, -bound, -bound / 2, bound, bound / 2);
    benchmark::DoNotOptimize(unit.dr.Pixels().data());
  }
}
BENCHMARK_CAPTURE(DrawAxesBounds, design_ranges, 10.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawAxesBounds, milliard, 1e9)->Unit(benchmark::kMicrosecond);

void DrawAxesMilliardBothAxes(benchmark::State& state) {
  PlotUnit unit;
  for (auto _ : state) {
    DrawAxes(unit, -1e9, -1e9, 1e9, 1e9);
    benchmark::DoNotOptimize(unit.dr.Pixels().data());
  }
}
BENCHMARK(DrawAxesMilliardBothAxes)->Unit(benchmark::kMicrosecond);

// Far origin with a visible grid: the box shows ten of a milliard steps.
void DrawAxesFarOrigin(benchmark::State& state) {
  PlotUnit unit;
  for (auto _ : state) {
    DrawAxes(unit, 1e9, 1e9, 1e9 + 10, 1e9 + 10);
    benchmark::DoNotOptimize(unit.dr.Pixels().data());
  }
}
BENCHMARK(DrawAxesFarOrigin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  tracelon::HeadlessGui gui;  // the labels are drawn with QtGui
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
