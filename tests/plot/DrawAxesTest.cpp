// DrawAxes: the plot mapping, the grid in its two styles, labels, axes and
// frame, the shortcut for far bounds, and the failures of extreme bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "PlotPictures.h"
#include "numeric/Failures.h"
#include "plot/PlotUnit.h"

namespace tracelon {
namespace {

using testing::ColumnIs;
using testing::LabelAt;
using testing::Put;
using testing::PutEvery;
using testing::RowIs;

// Row 50 and column 125 carry no labels for the default ranges: the grid
// shows on them as it is.
constexpr int GridRow = 50;
constexpr int GridColumn = 125;

class DrawAxesTest : public ::testing::Test {
 protected:
  PlotUnit unit;
  const Canvas& box() const { return unit.dr; }
  void Default() { DrawAxes(unit, -10, -5, 10, 5); }
};

TEST_F(DrawAxesTest, DefaultRangesGiveTheStartUpMapping) {
  Default();
  EXPECT_EQ(unit.mapping.ScaleX, 28);
  EXPECT_EQ(unit.mapping.OriginX, 280);
  EXPECT_EQ(unit.mapping.ScaleY, 30);
  EXPECT_EQ(unit.mapping.OriginY, 150);
  EXPECT_EQ(unit.mapping.TrueOriginX, 280);
  EXPECT_EQ(unit.mapping.TrueOriginY, 150);
  EXPECT_EQ(box().PenColor(), clBlack);
}

TEST_F(DrawAxesTest, DefaultRangesDrawUnitAndHalfUnitLinesOfAllFourSides) {
  Default();
  std::map<int, Colour> row;
  PutEvery(row, 28, 532, 28, clSilver);   // unit lines of the left and right sides
  PutEvery(row, 14, 546, 28, clMedGray);  // half-unit lines
  Put(row, {0, 280, 549}, clBlack);       // frame, y axis, outline
  EXPECT_TRUE(RowIs(box(), GridRow, row));

  std::map<int, Colour> column;
  PutEvery(column, 30, 270, 30, clSilver);
  PutEvery(column, 15, 285, 30, clMedGray);
  Put(column, {0, 150, 299}, clBlack);
  std::set<int> labelRows;  // the x labels, 137 ... 166
  for (int r = 130; r <= 170; ++r) labelRows.insert(r);
  EXPECT_TRUE(ColumnIs(box(), GridColumn, column, labelRows));
}

TEST_F(DrawAxesTest, DefaultRangesPutLabelsAtTheirCorners) {
  Default();
  EXPECT_TRUE(LabelAt(box(), 84, 137, "-7"));                // left: above the x axis
  EXPECT_TRUE(LabelAt(box(), 476, 154, "7", {165}, {490}));  // right: below it
  EXPECT_TRUE(LabelAt(box(), 270, 240, "-3", {}, {280}));    // lower: 10 left of the y axis
  EXPECT_TRUE(LabelAt(box(), 270, 30, "4", {}, {280}));      // upper
  EXPECT_TRUE(LabelAt(box(), 0, 137, "-10", {}, {0}));
}

TEST_F(DrawAxesTest, TicksStandThreePixelsEachSideOfTheAxes) {
  Default();
  // The tick of x = 3 runs from row 153 up to 148 (its end point is left out);
  // the label below covers rows 154 on.
  for (int row = 148; row <= 153; ++row) EXPECT_EQ(box().Pixel(364, row), clBlack) << row;
  EXPECT_EQ(box().Pixel(364, 147), clSilver);
  // The tick of y = 2 at row 90 runs from column 283 to the label.
  EXPECT_EQ(box().Pixel(283, 90), clBlack);
  EXPECT_EQ(box().Pixel(284, 90), clSilver);
}

struct StyleCase {
  const char* name;
  double xmin, xmax;
  int scale, origin;
  std::set<int> halfLines;  // medium grey columns on the grid row
};

class GridStyleTest : public DrawAxesTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(GridStyleTest, HalfUnitLinesOnlyOnFineSides) {
  const StyleCase& c = GetParam();
  DrawAxes(unit, c.xmin, -5, c.xmax, 5);
  EXPECT_EQ(unit.mapping.ScaleX, c.scale);
  EXPECT_EQ(unit.mapping.OriginX, c.origin);
  std::set<int> grey;
  for (int x = 0; x < Canvas::Width; ++x) {
    if (box().Pixel(x, GridRow) == clMedGray) grey.insert(x);
  }
  EXPECT_EQ(grey, c.halfLines);
}

std::set<int> Every(int first, int last, int step) {
  std::set<int> positions;
  for (int p = first; p <= last; p += step) positions.insert(p);
  return positions;
}

const StyleCase StyleCases[] = {
    // Both sides coarse: unit lines every 14 pixels, no half-unit lines.
    {"both_coarse", -20, 20, 14, 280, {}},
    // A bound of exactly 15 is fine, 15.5 is coarse.
    {"fifteen_fine", -15, 15.5, 18, 270, Every(9, 261, 18)},
    {"minus_fifteen_and_a_half_coarse", -15.5, 15, 18, 279, Every(288, 540, 18)},
    // Halves at distances Round((k - 1/2) * 55) from the origin at -110, ties to even.
    {"origin_left_of_box", 2, 12, 55, -110, {28, 82, 138, 192, 248, 302, 358, 412, 468, 522}},
};

INSTANTIATE_TEST_SUITE_P(Styles, GridStyleTest, ::testing::ValuesIn(StyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawAxesTest, CoarseSidesDrawEveryUnitLineWithItsLabel) {
  DrawAxes(unit, -20, -5, 20, 5);
  std::map<int, Colour> row;
  PutEvery(row, 14, 546, 14, clSilver);
  Put(row, {0, 280, 549}, clBlack);
  EXPECT_TRUE(RowIs(box(), GridRow, row));
  EXPECT_TRUE(LabelAt(box(), 0, 137, "-20", {}, {0}));
  EXPECT_TRUE(LabelAt(box(), 532, 154, "18", {165}, {546}));
}

TEST_F(DrawAxesTest, OriginLeftOfTheBoxDrawsTheRightSideOnly) {
  DrawAxes(unit, 2, -5, 12, 5);
  std::map<int, Colour> row;
  PutEvery(row, 55, 495, 55, clSilver);  // x = 3 ... 11; x = 0, 1 lie outside, 2 under the frame
  Put(row, {28, 82, 138, 192, 248, 302, 358, 412, 468, 522}, clMedGray);
  Put(row, {0, 549}, clBlack);
  EXPECT_TRUE(RowIs(box(), GridRow, row));
  EXPECT_TRUE(LabelAt(box(), 165, 154, "5", {165}));
}

TEST_F(DrawAxesTest, LowerCoarseSideDrawsOnlyItsStepZero) {
  DrawAxes(unit, -10, -20, 10, 20);
  EXPECT_EQ(unit.mapping.ScaleY, 8);  // 300 / 40 = 7.5 rounds to 8
  EXPECT_EQ(unit.mapping.OriginY, 160);
  std::map<int, Colour> column;
  PutEvery(column, 8, 152, 8, clSilver);
  Put(column, {0, 160, 299}, clBlack);
  std::set<int> labelRows;
  for (int r = 140; r <= 180; ++r) labelRows.insert(r);
  EXPECT_TRUE(ColumnIs(box(), GridColumn, column, labelRows));
  // Labels 8 pixels apart: the next one covers the top rows.
  EXPECT_TRUE(LabelAt(box(), 270, 80, "10", {80, 81, 82, 83, 84}, {280}));
  // Below the x axis only the vertical lines of the x sides remain.
  for (int row = 181; row < 299; ++row) {
    ASSERT_EQ(box().Pixel(GridColumn, row), clWhite) << row;
  }
}

TEST_F(DrawAxesTest, XAxisJustBelowTheBox) {
  DrawAxes(unit, -10, 0, 10, 10);
  EXPECT_EQ(unit.mapping.ScaleY, 30);
  EXPECT_EQ(unit.mapping.OriginY, 300);
  std::map<int, Colour> column;
  PutEvery(column, 30, 270, 30, clSilver);
  PutEvery(column, 15, 255, 30, clMedGray);
  Put(column, {0}, clBlack);
  std::set<int> labelRows;  // the left side's labels at rows 287 ... 299
  for (int r = 284; r < 300; ++r) labelRows.insert(r);
  EXPECT_TRUE(ColumnIs(box(), GridColumn, column, labelRows));
  EXPECT_TRUE(LabelAt(box(), 270, 0, "10", {0}, {280}));
  EXPECT_TRUE(LabelAt(box(), 84, 287, "-7"));
}

struct KeptMappingCase {
  double xmin, xmax;
  std::set<int> unitLines;  // silver columns on the grid row
};

class KeptMappingTest : public DrawAxesTest,
                        public ::testing::WithParamInterface<KeptMappingCase> {};

// An empty or inverted x range keeps the mapping of the call before, and the
// sides are drawn from the given bounds with it; bounds round half to even.
TEST_P(KeptMappingTest, InvertedRangeKeepsTheMapping) {
  const KeptMappingCase& c = GetParam();
  Default();
  DrawAxes(unit, c.xmin, -5, c.xmax, 5);
  EXPECT_EQ(unit.mapping.ScaleX, 28);
  EXPECT_EQ(unit.mapping.OriginX, 280);
  std::set<int> silver;
  for (int x = 0; x < Canvas::Width; ++x) {
    if (box().Pixel(x, GridRow) == clSilver) silver.insert(x);
  }
  EXPECT_EQ(silver, c.unitLines);
}

INSTANTIATE_TEST_SUITE_P(Ranges, KeptMappingTest,
                         ::testing::Values(
                             // Round(2.5) = 2: steps 0 ... 2; Round(3) > 0: no left side.
                             KeptMappingCase{3, 2.5, {308, 336}},
                             // Round(3.5) = 4: steps 0 ... 4.
                             KeptMappingCase{4, 3.5, {308, 336, 364, 392}},
                             // Empty range at -1: left side steps 0, 1; right side not drawn.
                             KeptMappingCase{-1, -1, {252}},
                             // -0.5 and 0.5 round to 0: only step 0, under the y axis.
                             KeptMappingCase{0.5, -0.5, {}}));

TEST_F(DrawAxesTest, MappingOfTheFirstCallIsZeroForAnInvertedRange) {
  DrawAxes(unit, 1, 1, -1, -1);
  EXPECT_EQ(unit.mapping.ScaleX, 0);
  EXPECT_EQ(unit.mapping.OriginX, 0);
  EXPECT_EQ(unit.mapping.ScaleY, 0);
  EXPECT_EQ(unit.mapping.OriginY, 0);
}

TEST_F(DrawAxesTest, WideRangeGivesScaleZeroAndEverythingOnColumnZero) {
  DrawAxes(unit, -600, -5, 600, 5);
  EXPECT_EQ(unit.mapping.ScaleX, 0);
  EXPECT_EQ(unit.mapping.OriginX, 0);
  std::map<int, Colour> row;
  Put(row, {0, 549}, clBlack);
  EXPECT_TRUE(RowIs(box(), GridRow, row));
  // The last step's label lies over all the others.
  EXPECT_TRUE(LabelAt(box(), 0, 137, "-600", {}, {0}));
  EXPECT_TRUE(LabelAt(box(), 0, 154, "600", {165}, {0}));
}

TEST_F(DrawAxesTest, SecondCallDiffersOnlyInTheOutlineColour) {
  Default();
  const std::vector<Colour> first = box().Pixels();
  unit.dr.SetPenColor(clRed);
  Default();
  int differing = 0;
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 0; x < Canvas::Width; ++x) {
      Colour before = first[static_cast<size_t>(y) * Canvas::Width + x];
      if (before == box().Pixel(x, y)) continue;
      ++differing;
      EXPECT_TRUE(x == 549 || y == 299) << x << ", " << y;
      EXPECT_EQ(box().Pixel(x, y), clRed);
    }
  }
  EXPECT_GT(differing, 300);
  EXPECT_EQ(box().Pixel(549, GridRow), clRed);
  EXPECT_EQ(box().PenColor(), clBlack);
}

TEST_F(DrawAxesTest, RepaintsBeforeItDraws) {
  unit.dr.SetPixel(100, GridRow, clRed);
  std::vector<Colour> seen;
  unit.dr.SetRepaintHook([&] { seen.push_back(unit.dr.Pixel(100, GridRow)); });
  Default();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], clRed);  // the box as it was
  EXPECT_EQ(unit.dr.Pixel(100, GridRow), clWhite);
}

// Far bounds: the box shows only the steps near it, and positions are worked
// out from the true origin, which lies billions of pixels away.
TEST_F(DrawAxesTest, FarOriginIsKeptInSixtyFourBits) {
  DrawAxes(unit, 1e9, -5, 1e9 + 10, 5);
  EXPECT_EQ(unit.mapping.ScaleX, 55);
  EXPECT_EQ(unit.mapping.TrueOriginX, -55'000'000'000);
  EXPECT_EQ(unit.mapping.OriginX, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Column(unit.mapping, 1e9 + 1), 55);
  std::map<int, Colour> row;
  PutEvery(row, 55, 495, 55, clSilver);
  Put(row, {0, 549}, clBlack);
  EXPECT_TRUE(RowIs(box(), GridRow, row));
  EXPECT_TRUE(LabelAt(box(), 495, 154, "1000000009", {165}));
}

TEST_F(DrawAxesTest, BoundsOfAMilliardFinish) {
  DrawAxes(unit, -1e9, -1e9, 1e9, 1e9);
  EXPECT_EQ(unit.mapping.ScaleX, 0);
  EXPECT_EQ(unit.mapping.ScaleY, 0);
  EXPECT_EQ(unit.mapping.OriginX, 0);
  EXPECT_EQ(unit.mapping.OriginY, 0);
  std::map<int, Colour> row;
  Put(row, {0, 549}, clBlack);
  EXPECT_TRUE(RowIs(box(), GridRow, row));
}

struct FarCase {
  const char* name;
  double xmin, ymin, xmax, ymax;
};

class ShortcutTest : public DrawAxesTest, public ::testing::WithParamInterface<FarCase> {};

// The steps DrawAxes leaves out change nothing: the picture is the one that
// drawing every step gives.
TEST_P(ShortcutTest, SamePictureAsEveryStep) {
  const FarCase& c = GetParam();
  PlotUnit everyStep;
  Default();
  DrawAxesStepByStep(everyStep, -10, -5, 10, 5);
  DrawAxes(unit, c.xmin, c.ymin, c.xmax, c.ymax);
  DrawAxesStepByStep(everyStep, c.xmin, c.ymin, c.xmax, c.ymax);
  EXPECT_EQ(unit.mapping.TrueOriginX, everyStep.mapping.TrueOriginX);
  EXPECT_EQ(unit.mapping.TrueOriginY, everyStep.mapping.TrueOriginY);
  EXPECT_EQ(unit.mapping.ScaleX, everyStep.mapping.ScaleX);
  EXPECT_EQ(unit.mapping.ScaleY, everyStep.mapping.ScaleY);
  int differing = 0;
  for (size_t i = 0; i < box().Pixels().size(); ++i) {
    differing += box().Pixels()[i] != everyStep.dr.Pixels()[i];
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ShortcutTest,
                         ::testing::Values(
                             // Scale 0 on x: every step on one column, labels over labels (here
                             // the long way draws every label, which makes it slow).
                             FarCase{"x_scale_zero", -20000, -5, 20000, 5},
                             // Scale 0 on y; the lower side is coarse and stops after step 0.
                             FarCase{"y_scale_zero", -5, -25000, 5, 25000},
                             // Scale 1: a label on every pixel column, origin far to the left.
                             FarCase{"x_scale_one", 99500, -5, 100000, 5},
                             // Scale 3, only the left side, origin far to the right.
                             FarCase{"left_side_far", -250000, -5, -249800, 5},
                             // Both origins far away, scales 55 and 60.
                             FarCase{"both_far", 150000, 120000, 150010, 120005},
                             // Bounds that are not whole, both scales 0.
                             FarCase{"uneven_scale_zero", -12345.5, -154321.25, 9876.5, 4321},
                             // Origin just outside the box on both axes.
                             FarCase{"just_outside", 20, -340, 1019, -40}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  double xmin, ymin, xmax, ymax;
  bool overflow;  // EOverflow, else EInvalidOp
};

class DrawAxesFailureTest : public DrawAxesTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DrawAxesFailureTest, ExtremeBoundsFail) {
  const FailureCase& c = GetParam();
  if (c.overflow) {
    EXPECT_THROW(DrawAxes(unit, c.xmin, c.ymin, c.xmax, c.ymax), EOverflow);
  } else {
    EXPECT_THROW(DrawAxes(unit, c.xmin, c.ymin, c.xmax, c.ymax), EInvalidOp);
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, DrawAxesFailureTest,
                         ::testing::Values(
                             // The width of the x range is beyond the double range.
                             FailureCase{"x_width_overflows", -1.7e308, -5, 1.7e308, 5, true},
                             FailureCase{"y_width_overflows", -10, -1e308, 10, 1e308, true},
                             // 550 / 1E-300 does not round to 64 bits.
                             FailureCase{"x_scale_too_large", 0, -5, 1e-300, 5, false},
                             // The bound 1E19 itself does not round to 64 bits.
                             FailureCase{"right_bound_too_large", 0, -5, 1e19, 5, false},
                             FailureCase{"lower_bound_too_large", -10, -1e19, 10, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawAxesTest, FailureKeepsTheMappingAsFarAsItGot) {
  Default();
  EXPECT_THROW(DrawAxes(unit, 0, 0, 1e19, 10), EInvalidOp);
  EXPECT_EQ(unit.mapping.ScaleX, 0);  // Round(550 / 1E19)
  EXPECT_EQ(unit.mapping.OriginX, 0);
  EXPECT_EQ(unit.mapping.ScaleY, 30);
  EXPECT_EQ(unit.mapping.OriginY, 300);
}

struct PlacingCase {
  Extended value;
  int32_t column, row;
};

TEST_F(DrawAxesTest, ColumnAndRowPlacePointsRoundingHalvesToEven) {
  Default();
  for (const PlacingCase& c : {PlacingCase{0, 280, 150}, PlacingCase{-10, 0, 450},
                               PlacingCase{0.125L, 284, 146},    // 3.5 -> 4, -3.75 -> -4
                               PlacingCase{0.375L, 290, 139},    // 10.5 -> 10, -11.25 -> -11
                               PlacingCase{0.25L, 287, 142},     // 7, -7.5 -> -8
                               PlacingCase{0.75L, 301, 128}}) {  // 21, -22.5 -> -22
    EXPECT_EQ(Column(unit.mapping, c.value), c.column) << static_cast<double>(c.value);
    EXPECT_EQ(Row(unit.mapping, c.value), c.row) << static_cast<double>(c.value);
  }
  EXPECT_THROW(Row(unit.mapping, 1e18L), EInvalidOp);  // 3E19 pixels
  const Extended huge = 1e17L;                         // 2.8E18 pixels: fits in 64 bits
  EXPECT_EQ(Column(unit.mapping, huge), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TrueColumn(unit.mapping, huge), int64_t{2'800'000'000'000'000'280});
  EXPECT_EQ(Row(unit.mapping, huge), std::numeric_limits<int32_t>::min());
}

TEST_F(DrawAxesTest, ReadoutInvertsTheMapping) {
  Default();
  EXPECT_DOUBLE_EQ(ColumnToX(unit.mapping, 0), -10);
  EXPECT_DOUBLE_EQ(RowToY(unit.mapping, 0), 5);
  EXPECT_DOUBLE_EQ(ColumnToX(unit.mapping, 280), 0);
  EXPECT_DOUBLE_EQ(ColumnToX(unit.mapping, 549), 269.0 / 28);
  EXPECT_DOUBLE_EQ(RowToY(unit.mapping, 299), -149.0 / 30);
  DrawAxes(unit, -600, -5, 600, 5);  // ScaleX 0, OriginX 0
  EXPECT_THROW(ColumnToX(unit.mapping, 5), EZeroDivide);
  EXPECT_THROW(ColumnToX(unit.mapping, 0), EInvalidOp);
}

}  // namespace
}  // namespace tracelon
