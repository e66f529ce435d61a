// DrawAxes: the empty plot for the given bounds and the plot mapping.
//
// Each of the four sides of the grid takes one unit step per unit from the
// origin out to its bound. Steps are worked out in 128-bit integers from the
// true 64-bit origin, so nothing wraps round into the box. A coarse side with
// many steps draws only the steps that can show in the box, which gives the
// picture that drawing every step would give:
// - a step draws its unit line and tick on its own position and its label
//   from there towards the larger coordinates (less than LabelReach pixels),
//   so a step whose position is LabelReach or more before the box, or past
//   it, draws nothing in the box;
// - with a scale of 0 every step lies on the same position; each step covers
//   the lines and tick of the steps before and the whole label of every
//   earlier step whose label is no wider. The figures of the canvas font
//   (DejaVu Sans) all have one width, so the last step, with the most digits,
//   covers all the others.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "numeric/Maths.h"
#include "plot/PlotUnit.h"

namespace tracelon {

namespace {

using Wide = __int128;

constexpr int BoxWidth = Canvas::Width;
constexpr int BoxHeight = Canvas::Height;

int64_t ToCanvas(Wide v) {
  return static_cast<int64_t>(std::clamp<Wide>(v, -Canvas::MaxCoordinate, Canvas::MaxCoordinate));
}

int32_t To32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string LabelText(Wide number) { return std::to_string(static_cast<long long>(number)); }

// More than the width or height of any label a step can have ("-" and up to
// 19 figures), measured once in the canvas font.
int LabelReach() {
  static const int reach = [] {
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
      widest = std::max(widest, Canvas::TextWidth(std::string(1, digit)));
    }
    // No kerning: a text is as wide as the sum of its characters.
    const int longest = Canvas::TextWidth("-") + 19 * widest;
    return std::max(longest, Canvas::TextHeight()) + 1;
  }();
  return reach;
}

enum class Style { Fine, Coarse };

Style StyleOf(double bound) { return std::fabs(bound) <= 15 ? Style::Fine : Style::Coarse; }

// One side of the grid: where its steps lie and how they are drawn.
struct Side {
  bool vertical;   // unit lines are columns (the right and left sides)
  int direction;   // +1: positions grow with the step, -1: they shrink
  int labelSign;   // the label of step k is labelSign * k
  int labelShift;  // right and left sides: the label's row from the x axis
  Wide origin;     // position of step 0 along the side's axis
  double scale;    // pixels per unit along it, a whole number
  Wide originX;    // the true origin, for ticks and labels
  Wide originY;
  Style style;
};

Wide Position(const Side& side, Wide k) {
  return side.origin + side.direction * k * static_cast<Wide>(side.scale);
}

void DrawLine(Canvas& canvas, const Side& side, Wide position) {
  if (side.vertical) {
    canvas.MoveToEx(ToCanvas(position), 0);
    canvas.LineTo(ToCanvas(position), BoxHeight);
  } else {
    canvas.MoveToEx(0, ToCanvas(position));
    canvas.LineTo(BoxWidth, ToCanvas(position));
  }
}

void DrawStep(Canvas& canvas, const Side& side, Wide k) {
  const Wide position = Position(side, k);
  canvas.SetPenColor(clSilver);
  DrawLine(canvas, side, position);
  if (side.style == Style::Fine && k >= 1) {
    canvas.SetPenColor(clMedGray);
    const Extended half = (static_cast<Extended>(k) - 0.5L) * static_cast<Extended>(side.scale);
    DrawLine(canvas, side, side.origin + side.direction * Wide{Round(half)});
  }
  canvas.SetPenColor(clBlack);
  if (side.vertical) {
    canvas.MoveToEx(ToCanvas(position), ToCanvas(side.originY + 3));
    canvas.LineTo(ToCanvas(position), ToCanvas(side.originY - 3));
    canvas.ExtTextOutA(ToCanvas(position), ToCanvas(side.originY + side.labelShift),
                       LabelText(side.labelSign * k));
  } else {
    canvas.MoveToEx(ToCanvas(side.originX + 3), ToCanvas(position));
    canvas.LineTo(ToCanvas(side.originX - 3), ToCanvas(position));
    canvas.ExtTextOutA(ToCanvas(side.originX - 10), ToCanvas(position),
                       LabelText(side.labelSign * k));
  }
}

// Steps 0 ... last of the side, in increasing order.
void DrawSteps(Canvas& canvas, const Side& side, Wide last, bool everyStep) {
  if (everyStep || side.style == Style::Fine) {
    for (Wide k = 0; k <= last; ++k) DrawStep(canvas, side, k);
    return;
  }
  const Wide limit = side.vertical ? BoxWidth : BoxHeight;
  const Wide low = -Wide{LabelReach()};  // positions that can show: low < p < limit
  const Wide scale = static_cast<Wide>(side.scale);
  if (scale == 0) {
    if (side.origin <= low || side.origin >= limit) return;
    // The last step has the most digits: its label is the widest, and it
    // covers everything the steps before drew.
    DrawStep(canvas, side, last);
    return;
  }
  // Steps whose position p satisfies low < p < limit.
  Wide first = 0;
  Wide final = last;
  if (side.direction > 0) {
    first = std::max(first, (low - side.origin) / scale - 1);
    final = std::min(final, (limit - side.origin) / scale + 1);
  } else {
    first = std::max(first, (side.origin - limit) / scale - 1);
    final = std::min(final, (side.origin - low) / scale + 1);
  }
  for (Wide k = first; k <= final; ++k) DrawStep(canvas, side, k);
}

void DrawAxesImpl(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax,
                  bool everyStep) {
  Canvas& canvas = unit.dr;
  PlotMapping& mapping = unit.mapping;
  unit.ReadoutFailureShown = false;
  canvas.RepaintNow();
  canvas.Rectangle(0, 0, BoxWidth, BoxHeight);

  if (!(xmin >= xmax)) {
    const double width = ToDouble(static_cast<Extended>(xmax) - xmin);
    mapping.ScaleX = static_cast<double>(Round(550.0L / width));
    mapping.TrueOriginX = Round(-static_cast<Extended>(xmin) * mapping.ScaleX);
    mapping.OriginX = To32(mapping.TrueOriginX);
  }
  if (!(ymin >= ymax)) {
    const double height = ToDouble(static_cast<Extended>(ymax) - ymin);
    mapping.ScaleY = static_cast<double>(Round(300.0L / height));
    mapping.TrueOriginY = Round(static_cast<Extended>(ymax) * mapping.ScaleY);
    mapping.OriginY = To32(mapping.TrueOriginY);
  }

  const Wide originX = mapping.TrueOriginX;
  const Wide originY = mapping.TrueOriginY;
  const Side right{true, +1, +1, 4, originX, mapping.ScaleX, originX, originY, StyleOf(xmax)};
  const Side left{true, -1, -1, -13, originX, mapping.ScaleX, originX, originY, StyleOf(xmin)};
  const Side lower{false, +1, -1, 0, originY, mapping.ScaleY, originX, originY, StyleOf(ymin)};
  const Side upper{false, -1, +1, 0, originY, mapping.ScaleY, originX, originY, StyleOf(ymax)};

  if (const int64_t bound = Round(xmax); bound >= 0) {
    DrawSteps(canvas, right, bound, everyStep);
  }
  if (const int64_t bound = Round(xmin); bound <= 0) {
    DrawSteps(canvas, left, -Wide{bound}, everyStep);
  }
  if (const int64_t bound = Round(ymin); bound <= 0) {
    DrawSteps(canvas, lower, lower.style == Style::Coarse ? 0 : -Wide{bound}, everyStep);
  }
  if (const int64_t bound = Round(ymax); bound >= 0) {
    DrawSteps(canvas, upper, bound, everyStep);
  }

  canvas.SetPenColor(clBlack);
  canvas.MoveToEx(0, ToCanvas(originY));
  canvas.LineTo(BoxWidth, ToCanvas(originY));
  canvas.MoveToEx(ToCanvas(originX), 0);
  canvas.LineTo(ToCanvas(originX), BoxHeight);
  DrawFrame(canvas);
}

}  // namespace

void DrawFrame(Canvas& canvas) {
  canvas.SetPenColor(clBlack);
  canvas.MoveToEx(0, 0);
  canvas.LineTo(0, BoxHeight);
  canvas.LineTo(BoxWidth, BoxHeight);
  canvas.LineTo(BoxWidth, 0);
  canvas.LineTo(0, 0);
}

void DrawAxes(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax) {
  DrawAxesImpl(unit, xmin, ymin, xmax, ymax, false);
}

void DrawAxesStepByStep(PlotUnit& unit, double xmin, double ymin, double xmax, double ymax) {
  DrawAxesImpl(unit, xmin, ymin, xmax, ymax, true);
}

}  // namespace tracelon
