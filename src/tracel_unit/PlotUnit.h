// The plot window's unit-level state and the two commands that draw into the
// plot box: DrawAxes (grid, axes, labels and the plot mapping) and the draw
// command drawClick. Plain C++: the main window, the command line and the
// tests reach the fields, the wait window and the message boxes through
// PlotHost.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "platform/NumericText.h"

namespace tracelon {

// Point (x, y) lies at column Round(x * ScaleX) + OriginX and row
// Round(-(y * ScaleY)) + OriginY. Written only by DrawAxes.
struct PlotMapping {
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  double ScaleX = 0;
  double ScaleY = 0;
};

// The main window's fields that the commands read, under their control names.
enum class Field { xme, xmae, yme, ymae, stepe, fni, fni1 };

class PlotHost {
 public:
  virtual ~PlotHost() = default;
  virtual std::string FieldText(Field field) const = 0;  // UTF-8
  virtual void ShowWait() = 0;   // the wait window waite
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
};

}  // namespace tracelon

namespace tracelon {

// Clears the box, computes the plot mapping from the bounds and draws grid,
// ticks, labels, axes and frame. Failures (EInvalidOp, EOverflow) pass on.
void DrawAxes(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax);

// The draw command of the button "Начертить": plots F1 in red and, when its
// field is not empty, F2 in blue. Handled failures are shown through the
// host's message sink; a failure passed on leaves this function after its
// message box, for the caller's default error report.
void DrawCommand(PlotUnit& unit, PlotHost& host);

}  // namespace tracelon
