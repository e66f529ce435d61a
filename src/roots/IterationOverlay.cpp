/*
 * Draws a single recorded step onto the plot's canvas by mapping its x and F values to pixels and
 * joining them with straight strokes. Each entry point sets the pen colour first and then adds its
 * parts through small helpers that share that pen. Every part is guarded separately, so an
 * unplaceable end or value of F costs that stroke or mark alone.
 */
#include "roots/IterationOverlay.h"

#include <cstdint>

#include "numeric/Failures.h"

namespace tracelon {

namespace {

constexpr int64_t TickHalf = 6;
constexpr int64_t CrossHalf = 4;

void Line(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // The caller has worked out all four coordinates by now, so a mapping failure leaves no stroke
  // half drawn.
  canvas.MoveToEx(x1, y1);
  canvas.LineTo(x2, y2);
}

// Runs one drawing; a point the mapping cannot place leaves it out.
template <typename Draw>
void Placed(Draw draw) {
  try {
    draw();
  } catch (const EMathError&) {
  }
}

void Tick(Canvas& canvas, const PlotMapping& mapping, Extended x) {
  Placed([&] {
    const int64_t column = TrueColumn(mapping, x);
    const int64_t axis = TrueRow(mapping, 0);
    // With the axis at row 100 the tick starts at 94 and its end point is 107, one past the
    // symmetric 106.
    Line(canvas, column, axis - TickHalf, column, axis + TickHalf + 1);
  });
}

void Cross(Canvas& canvas, const PlotMapping& mapping, Extended x) {
  Placed([&] {
    const int64_t column = TrueColumn(mapping, x);
    const int64_t axis = TrueRow(mapping, 0);
    Line(canvas, column - CrossHalf, axis - CrossHalf, column + CrossHalf + 1,
         axis + CrossHalf + 1);
    Line(canvas, column - CrossHalf, axis + CrossHalf, column + CrossHalf + 1,
         axis - CrossHalf - 1);
  });
}

}  // namespace

void DrawBisectionStep(Canvas& canvas, const PlotMapping& mapping, const IterationStep& step) {
  canvas.SetPenColor(BisectionStepColour);
  Tick(canvas, mapping, step.a);
  Tick(canvas, mapping, step.b);
  Cross(canvas, mapping, step.c);
  if (step.fcKnown) {
    Placed([&] {
      const int64_t column = TrueColumn(mapping, step.c);
      Line(canvas, column, TrueRow(mapping, 0), column, TrueRow(mapping, step.fc));
    });
  }
}

void DrawChordStep(Canvas& canvas, const PlotMapping& mapping, const IterationStep& step) {
  canvas.SetPenColor(ChordStepColour);
  if (step.endsKnown) {
    Placed([&] {
      Line(canvas, TrueColumn(mapping, step.a), TrueRow(mapping, step.fa),
           TrueColumn(mapping, step.b), TrueRow(mapping, step.fb));
    });
  }
  Cross(canvas, mapping, step.c);
}

}  // namespace tracelon
