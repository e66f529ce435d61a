// Placing points through the plot mapping and reading pixels back.
#include <algorithm>
#include <limits>

#include "numeric/Maths.h"
#include "plot/PlotUnit.h"

namespace tracelon {

namespace {

using Wide = __int128;

int64_t ToCanvas(Wide v) {
  return static_cast<int64_t>(std::clamp<Wide>(v, -Canvas::MaxCoordinate, Canvas::MaxCoordinate));
}

// Clamps before the cast, since narrowing alone keeps the low 32 bits and could bring a far point
// back into the box.
int32_t To32(Wide v) {
  return static_cast<int32_t>(std::clamp<Wide>(v, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

// Adds in 128 bits, as two 64-bit values can overflow 64 bits. With ScaleX 55 and TrueOriginX 275,
// x = 2 gives 110 + 275 = 385.
Wide ColumnOf(const PlotMapping& mapping, Extended x) {
  return Wide{Round(x * static_cast<Extended>(mapping.ScaleX))} + mapping.TrueOriginX;
}

// The product is negated because rows grow downwards: with ScaleY 30 and TrueOriginY 150, y = 2
// gives -60 + 150 = 90.
Wide RowOf(const PlotMapping& mapping, Extended y) {
  return Wide{Round(-(y * static_cast<Extended>(mapping.ScaleY)))} + mapping.TrueOriginY;
}

}  // namespace

int32_t Column(const PlotMapping& mapping, Extended x) { return To32(ColumnOf(mapping, x)); }

int32_t Row(const PlotMapping& mapping, Extended y) { return To32(RowOf(mapping, y)); }

int64_t TrueColumn(const PlotMapping& mapping, Extended x) {
  return ToCanvas(ColumnOf(mapping, x));
}

int64_t TrueRow(const PlotMapping& mapping, Extended y) { return ToCanvas(RowOf(mapping, y)); }

double ColumnToX(const PlotMapping& mapping, int32_t column) {
  const Wide difference = Wide{column} - mapping.TrueOriginX;
  return ToDouble(Divide(static_cast<Extended>(difference), mapping.ScaleX));
}

double RowToY(const PlotMapping& mapping, int32_t row) {
  const Wide difference = Wide{row} - mapping.TrueOriginY;
  // Negating the difference undoes the sign change in RowOf: row 90 in that example gives 60 / 30
  // = 2.
  return ToDouble(Divide(static_cast<Extended>(-difference), mapping.ScaleY));
}

}  // namespace tracelon
