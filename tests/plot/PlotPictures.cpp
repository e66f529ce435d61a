/*
 * Compares a drawn canvas with expected pixels and reports differences as gtest assertion results,
 * so a failing test shows where the picture is wrong. Whole rows and columns go through one shared
 * scan against a sparse map of colours, which tests fill beforehand with the Put helpers. Labels
 * are instead compared with a reference rendering of the same text on a canvas of their own. The
 * canvas under test is only read.
 */
#include "PlotPictures.h"

#include <iomanip>
#include <sstream>

namespace tracelon::testing {

namespace {

std::string Hex(Colour c) {
  std::ostringstream out;
  out << std::hex << std::setw(6) << std::setfill('0') << c;
  return out.str();
}

::testing::AssertionResult LineIs(const Canvas& canvas, bool isRow, int index,
                                  const std::map<int, Colour>& colours, const std::set<int>& skip) {
  const int length = isRow ? Canvas::Width : Canvas::Height;
  std::ostringstream wrong;
  int faults = 0;
  // Only positions on the line are visited, so a map entry outside 0 to length - 1 is ignored
  // without a failure. A position in both `skip` and `colours` is skipped.
  for (int p = 0; p < length; ++p) {
    if (skip.count(p) != 0) continue;
    auto found = colours.find(p);
    Colour expected = found == colours.end() ? clWhite : found->second;
    Colour actual = isRow ? canvas.Pixel(p, index) : canvas.Pixel(index, p);
    // The counter rises on every mismatch, but only the first 12 are spelled out: with 30 wrong
    // pixels the message lists 12 and still gives 30 as the total.
    if (actual != expected && faults++ < 12) {
      wrong << " at " << p << ": " << Hex(actual) << " instead of " << Hex(expected) << ";";
    }
  }
  if (faults == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (isRow ? "row " : "column ") << index << ", " << faults
                                       << " wrong pixels:" << wrong.str();
}

}  // namespace

::testing::AssertionResult RowIs(const Canvas& canvas, int row,
                                 const std::map<int, Colour>& colours, const std::set<int>& skip) {
  return LineIs(canvas, true, row, colours, skip);
}

::testing::AssertionResult ColumnIs(const Canvas& canvas, int column,
                                    const std::map<int, Colour>& colours,
                                    const std::set<int>& skip) {
  return LineIs(canvas, false, column, colours, skip);
}

::testing::AssertionResult LabelAt(const Canvas& canvas, int x, int y, const std::string& text,
                                   const std::set<int>& crossedRows,
                                   const std::set<int>& crossedColumns) {
  Canvas alone;
  alone.ExtTextOutA(x, y, text);
  const int width = Canvas::TextWidth(text);
  const int height = Canvas::TextHeight();
  int faults = 0;
  int ink = 0;
  // Clipping to the canvas keeps Pixel within bounds for a label that hangs over an edge; only its
  // visible part is compared.
  for (int row = std::max(y, 0); row < std::min(y + height, Canvas::Height); ++row) {
    if (crossedRows.count(row) != 0) continue;
    for (int column = std::max(x, 0); column < std::min(x + width, Canvas::Width); ++column) {
      if (crossedColumns.count(column) != 0) continue;
      ink += alone.Pixel(column, row) == clBlack;
      faults += canvas.Pixel(column, row) != alone.Pixel(column, row);
    }
  }
  // Without this check, a label wholly off the canvas or hidden by the crossed rows and columns
  // would pass with nothing compared.
  if (ink == 0) return ::testing::AssertionFailure() << "label \"" << text << "\" shows no ink";
  if (faults == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "label \"" << text << "\" at (" << x << ", " << y
                                       << "): " << faults << " pixels differ";
}

// Later calls overwrite earlier ones at the same position, so call in drawing order.
void Put(std::map<int, Colour>& colours, std::initializer_list<int> positions, Colour colour) {
  for (int p : positions) colours[p] = colour;
}

// `last` is included only if a step lands on it: 0 to 10 by 4 sets 0, 4 and 8, while 10 to 0 by -5
// sets 10, 5 and 0. `step` must not be zero.
void PutEvery(std::map<int, Colour>& colours, int first, int last, int step, Colour colour) {
  for (int p = first; step > 0 ? p <= last : p >= last; p += step) colours[p] = colour;
}

int CountColour(const Canvas& canvas, Colour colour) {
  int count = 0;
  for (Colour c : canvas.Pixels()) count += c == colour;
  return count;
}

}  // namespace tracelon::testing
