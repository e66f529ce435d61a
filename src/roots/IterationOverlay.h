// One step of a method drawn over the plot, in the plot's coordinates with y
// the value of F = F1 - F2: for bisection the ends a and b as ticks on the x
// axis and the midpoint c as a cross on the axis joined to (c, F(c)); for the
// chords the chord through (a, F(a)) and (b, F(b)) and its zero c as a cross
// on the axis. Leaves the pen in the step's colour.
#pragma once

#include "canvas/Canvas.h"
#include "plot/PlotUnit.h"
#include "roots/RootTrace.h"

namespace tracelon {

inline constexpr Colour BisectionStepColour = 0x00A000;  // green
inline constexpr Colour ChordStepColour = 0x0080FF;      // orange

// Parts that lie beyond the mapping's reach are left out.
void DrawBisectionStep(Canvas& canvas, const PlotMapping& mapping, const IterationStep& step);
void DrawChordStep(Canvas& canvas, const PlotMapping& mapping, const IterationStep& step);

}  // namespace tracelon
