// Checks on the plot box's picture shared by the plot tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "canvas/Canvas.h"

namespace tracelon::testing {

// Pixels along row `row` (or column `column`): the colour given for a
// position, white elsewhere; positions in `skip` are not looked at.
::testing::AssertionResult RowIs(const Canvas& canvas, int row,
                                 const std::map<int, Colour>& colours,
                                 const std::set<int>& skip = {});
::testing::AssertionResult ColumnIs(const Canvas& canvas, int column,
                                    const std::map<int, Colour>& colours,
                                    const std::set<int>& skip = {});

// The label `text` with its upper left corner at (x, y): every pixel of its
// box as the text alone draws it, except on the rows and columns that later
// drawing crosses.
::testing::AssertionResult LabelAt(const Canvas& canvas, int x, int y, const std::string& text,
                                   const std::set<int>& crossedRows = {},
                                   const std::set<int>& crossedColumns = {});

// Colour map helper: every position of `positions` in `colour`.
void Put(std::map<int, Colour>& colours, std::initializer_list<int> positions, Colour colour);
void PutEvery(std::map<int, Colour>& colours, int first, int last, int step, Colour colour);

// Pixels of the picture in the colour.
int CountColour(const Canvas& canvas, Colour colour);

}  // namespace tracelon::testing
