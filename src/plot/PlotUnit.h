// The plot window's unit-level state and the two commands that draw into the
// plot box: DrawAxes (grid, axes, labels and the plot mapping) and the draw
// command drawClick. Plain C++: the main window, the command line and the
// tests reach the fields, the wait window and the message boxes through
// PlotHost.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/Canvas.h"
#include "messages/MessageBox.h"
#include "numeric/NumericText.h"
#include "plot/KeptFormula.h"
#include "plot/WorkBudget.h"

namespace tracelon {

// Point (x, y) lies at column Round(x * ScaleX) + OriginX and row
// Round(-(y * ScaleY)) + OriginY. Written only by DrawAxes.
//
// The origin is worked out in 64 bits (TrueOriginX, TrueOriginY); OriginX and
// OriginY are the same values clamped to 32 bits, so an origin far outside the
// box stays far outside and never wraps round into it. Placing points goes
// through Column and Row (or TrueColumn and TrueRow), which start from the
// true origin.
struct PlotMapping {
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  double ScaleX = 0;
  double ScaleY = 0;
  int64_t TrueOriginX = 0;
  int64_t TrueOriginY = 0;
};

// Round(x * ScaleX) + TrueOriginX and Round(-(y * ScaleY)) + TrueOriginY,
// clamped to 32 bits: a position lies in the box exactly when the true one
// does. EInvalidOp when a product's rounding does not fit in 64 bits.
int32_t Column(const PlotMapping& mapping, Extended x);
int32_t Row(const PlotMapping& mapping, Extended y);

// The same positions clamped only to +-2^62, the range the canvas takes
// without losing the direction of a line: for segments to far-away points.
int64_t TrueColumn(const PlotMapping& mapping, Extended x);
int64_t TrueRow(const PlotMapping& mapping, Extended y);

// The inverse of the mapping for a pixel (the mouse readout): the pixel
// difference to the true origin in integers, the quotient in floating point.
// A scale of 0 fails like the division: EZeroDivide, or EInvalidOp for 0 / 0.
double ColumnToX(const PlotMapping& mapping, int32_t column);
double RowToY(const PlotMapping& mapping, int32_t row);

// The main window's fields that the commands read, under their control names.
enum class Field { xme, xmae, yme, ymae, stepe, fni, fni1 };

// The text a field holds when the main window starts, the step written with
// the given decimal separator: -10, 10, -5, 5, 0,001 and two empty formulas.
std::string DesignText(Field field, char separator);

class PlotHost {
 public:
  virtual ~PlotHost() = default;
  virtual std::string FieldText(Field field) const = 0;  // UTF-8
  virtual void ShowWait() = 0;                           // the wait window waite
  virtual void CloseWait() = 0;
  virtual MessageSink& Messages() = 0;
};

struct PlotUnit {
  Canvas dr;  // the plot box
  PlotMapping mapping;
  Extended PlotX = 0;
  Extended PlotValue = 0;
  uint8_t PixelMode = 1;  // 1: single pixels, otherwise joined segments
  uint8_t Plotted = 0;    // the main window's flag, set and cleared by drawClick
  // The mouse readout has reported its failure (a scale of 0) for the picture
  // in the box; cleared by DrawAxes.
  bool ReadoutFailureShown = false;
  // How long one command may work on this plot box (the draw command, and
  // the root search with the plotting it starts), by which clock.
  WorkLimit work;
  // F1 and F2 as the draw command last prepared them, with the workers'
  // copies: a command on the same formulas prepares and copies nothing.
  KeptFormula curves[2];
};

}  // namespace tracelon

namespace tracelon {

// Clears the box, computes the plot mapping from the bounds and draws grid,
// ticks, labels, axes and frame. Failures (EInvalidOp, EOverflow) pass on.
// Costs only the unit steps that can show in the box, whatever the bounds
// (a milliard takes as long as ten), with the picture of drawing every step.
void DrawAxes(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax);

// The same picture drawn the long way, every unit step of every side one by
// one, whatever it costs: the measure for what DrawAxes leaves out.
void DrawAxesStepByStep(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax);

// The draw command of the button "Начертить": plots F1 in red and, when its
// field is not empty, F2 in blue. Handled failures are shown through the
// host's message sink; a failure passed on leaves this function after its
// message box, for the caller's default error report.
//
// A point whose formula cannot be evaluated is not drawn; in segment mode the
// line breaks there and starts again at the next point that evaluates. A step
// that is not above zero, that no longer moves x on the range, or that makes
// more than MaxCurveSteps steps is refused with the warning StepRefusedText
// before anything is plotted (Plotted := 0). The command works for at most
// the time of unit.work: once it is spent the plotting stops with a warning
// that says how far along x it got, keeping the points drawn, and the command
// ends as after a handled failure.
void DrawCommand(PlotUnit& unit, PlotHost& host);
// The same, on a budget that the caller has begun: the root search plots on
// its own.
void DrawCommand(PlotUnit& unit, PlotHost& host, WorkBudget& budget);

inline constexpr double MaxCurveSteps = 10'000'000;
inline constexpr const char* StepRefusedText =
    "Шаг должен быть положительным и не слишком малым для заданного промежутка.";

// The frame path of the box in black: (0, 0) to (0, 300), (550, 300),
// (550, 0) and back to (0, 0). Leaves the pen black.
void DrawFrame(Canvas& canvas);

}  // namespace tracelon
