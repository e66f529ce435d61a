// The plot box's drawing surface: clipped lines that set exactly the pixels of
// the whole line, the rectangle, text on its opaque box, and the PNG file.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/HeadlessGui.h"

namespace tracelon {
namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls SetUp after main has begun and before the first test, so the GUI is not
  // started during static initialisation.
  void SetUp() override { gui_ = std::make_unique<HeadlessGui>(); }
  void TearDown() override { gui_.reset(); }

 private:
  std::unique_ptr<HeadlessGui> gui_;
};
// Registers the environment before main runs the tests. GoogleTest owns the object and deletes it,
// so it must not be deleted here.
[[maybe_unused]] auto* const Gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

using PixelSet = std::set<std::pair<int64_t, int64_t>>;

// The whole line, pixel by pixel, with the classic incremental error term:
// every pixel from the start up to, not including, the end.
template <typename Plot>
void ForEachReferencePixel(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Plot plot) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  bool xMajor = ax >= ay;
  // b never exceeds a, so the minor coordinate moves by at most one per pixel. Equal start and end
  // give a = 0 and no pixels.
  int64_t a = xMajor ? ax : ay, b = xMajor ? ay : ax;
  int64_t minor = 0, error = 0;
  for (int64_t i = 0; i < a; ++i) {
    if (xMajor) {
      plot(x0 + sx * i, y0 + sy * minor);
    } else {
      plot(x0 + sx * minor, y0 + sy * i);
    }
    // The error is kept doubled, so reaching a means half a pixel, and a tie steps at once. For
    // (0, 0) to (10, 5), a = 10 and b = 5: the first pixel brings the error to 10, which steps and
    // leaves -10, so the pixels run (0, 0), (1, 1), (2, 1), (3, 2).
    error += 2 * b;
    if (error >= a) {
      ++minor;
      error -= 2 * a;
    }
  }
}

PixelSet ReferenceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  PixelSet pixels;
  ForEachReferencePixel(x0, y0, x1, y1, [&](int64_t x, int64_t y) { pixels.insert({x, y}); });
  return pixels;
}

PixelSet InBox(const PixelSet& pixels) {
  PixelSet inside;
  for (auto [x, y] : pixels) {
    if (x >= 0 && x < Canvas::Width && y >= 0 && y < Canvas::Height) inside.insert({x, y});
  }
  return inside;
}

// Scans the whole box, so the colour asked for must differ from the background; white on a fresh
// canvas would return that as well.
PixelSet PixelsOf(const Canvas& canvas, Colour colour) {
  PixelSet found;
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 0; x < Canvas::Width; ++x) {
      if (canvas.Pixel(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

PixelSet Drawn(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  Canvas canvas;
  canvas.SetPenColor(clRed);
  canvas.MoveToEx(x0, y0);
  canvas.LineTo(x1, y1);
  return PixelsOf(canvas, clRed);
}

struct LineCase {
  const char* name;
  int64_t x0, y0, x1, y1;
};

// Lines inside, across and outside the box in all eight directions, with
// starts and ends on and beyond every edge.
const LineCase LineCases[] = {
    {"inside shallow", 10, 10, 100, 40},
    {"inside steep", 10, 10, 40, 100},
    {"inside backwards", 100, 40, 10, 10},
    {"inside up steep", 40, 100, 10, 10},
    {"diagonal", 0, 0, 299, 299},
    {"anti-diagonal", 549, 0, 250, 299},
    {"horizontal", -20, 150, 600, 150},
    {"vertical", 300, -20, 300, 320},
    {"horizontal on bottom row", 0, 299, 549, 299},
    {"vertical right column", 549, 0, 549, 299},
    {"from left outside", -300, -100, 200, 120},
    {"from right outside", 900, 400, 100, 50},
    {"from above", 123, -700, 321, 200},
    {"from below backwards", 321, 800, 123, -50},
    {"crossing corner", -10, 5, 5, -10},
    {"crossing both ways", -1000, 1000, 1600, -700},
    {"passing outside", -100, -5, 700, -1},
    {"just touching corner", 540, -9, 560, 11},
    {"shallow long", -5000, 10, 5000, 290},
    {"steep long", 10, -5000, 540, 5000},
    {"tie steps", 0, 0, 10, 5},
    {"tie steps backwards", 10, 5, 0, 0},
    {"one pixel", 7, 7, 8, 8},
    {"end outside by one", 549, 299, 550, 300},
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, SetsThePixelsOfTheWholeLineInsideTheBox) {
  const LineCase& c = GetParam();
  // Comparing sets catches a pixel too many as well as a missing one; for a line that passes
  // outside, both are empty.
  EXPECT_EQ(Drawn(c.x0, c.y0, c.x1, c.y1), InBox(ReferenceLine(c.x0, c.y0, c.x1, c.y1)));
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(LineCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    // GoogleTest takes only letters, digits and underscores in these names, so "anti-diagonal"
    // becomes anti_diagonal.
    if (ch == ' ' || ch == '-') ch = '_';
  }
  return name;
});

TEST(CanvasLine, RandomLinesAroundTheBoxMatchTheWholeLine) {
  std::mt19937_64 random(20261221);
  std::uniform_int_distribution<int64_t> xs(-1500, 2000), ys(-1500, 1800);
  // Both boxes get every line, each in a colour of its own.
  Canvas drawn, expected;
  for (int n = 0; n < 3000; ++n) {
    int64_t x0 = xs(random), y0 = ys(random), x1 = xs(random), y1 = ys(random);
    // With one colour for all lines, a wrong pixel lying on an earlier line would go unnoticed;
    // colours 1 to 3000 tell them apart.
    const Colour colour = static_cast<Colour>(n + 1);
    drawn.SetPenColor(colour);
    drawn.MoveToEx(x0, y0);
    drawn.LineTo(x1, y1);
    ForEachReferencePixel(x0, y0, x1, y1,
                          [&](int64_t x, int64_t y) { expected.SetPixel(x, y, colour); });
    // Checked after each line, so the first mismatch stops the test and names its end points. The
    // == inside ASSERT_TRUE keeps the pixel data out of the message.
    ASSERT_TRUE(drawn.Pixels() == expected.Pixels())
        << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
  }
}

TEST(CanvasLine, EndPointIsNotDrawnAndTheNextLineStartsThere) {
  Canvas canvas;
  canvas.SetPenColor(clBlue);
  canvas.MoveToEx(10, 10);
  canvas.LineTo(20, 10);
  EXPECT_EQ(canvas.Pixel(19, 10), clBlue);
  EXPECT_EQ(canvas.Pixel(20, 10), clWhite);
  canvas.LineTo(20, 20);
  EXPECT_EQ(canvas.Pixel(20, 10), clBlue);
  EXPECT_EQ(canvas.Pixel(20, 20), clWhite);
  // Columns 10 to 19 of row 10 give ten pixels, rows 10 to 19 of column 20 ten more; the corner
  // belongs to the second line alone.
  EXPECT_EQ(PixelsOf(canvas, clBlue).size(), 20u);
}

TEST(CanvasLine, ZeroLengthLineDrawsNothing) { EXPECT_TRUE(Drawn(30, 30, 30, 30).empty()); }

// Lines millions of pixels long cost only their part inside the box; these
// finish at once and set exactly the pixels the whole line sets there.
TEST(CanvasLine, HugeLinesSetTheirPixelsInsideTheBox) {
  PixelSet column0;
  for (int y = 0; y < Canvas::Height; ++y) column0.insert({0, y});
  // The line climbs two billion rows while moving 549 columns, so its first sideways step comes
  // after some 1.8 million rows, long after it has left the box.
  EXPECT_EQ(Drawn(0, 450, 549, -2'000'000'000), column0);

  PixelSet row150;
  for (int x = 0; x < Canvas::Width; ++x) row150.insert({x, 150});
  EXPECT_EQ(Drawn(-2'000'000'000, 150, 2'000'000'000, 150), row150);

  const int64_t far = std::numeric_limits<int64_t>::max();
  PixelSet diagonal;
  for (int i = 0; i < Canvas::Height; ++i) diagonal.insert({i, i});
  // The span from -far to far does not fit in int64_t, so ForEachReferencePixel could not compute
  // it. Both axes move in step through (0, 0), which gives the pixels (i, i).
  EXPECT_EQ(Drawn(-far, -far, far, far), diagonal);

  // Steep enough that each row of the box has its own column.
  PixelSet steep =
      Drawn(int64_t{1} << 40, int64_t{1} << 41, -(int64_t{1} << 40), -(int64_t{1} << 41));
  EXPECT_EQ(steep.size(), 300u);
  // Odd rows fall halfway between two columns, and the tie goes to the one further along the line,
  // here the smaller: row 3 has column 1, as y / 2 gives.
  for (auto [x, y] : steep) EXPECT_EQ(x, y / 2) << y;

  // Rows 10 to 20 belong to the box but the columns stay far to its left, so sharing rows must not
  // be enough to draw.
  EXPECT_TRUE(Drawn(-far, 10, -(far / 2), 20).empty());
}

TEST(CanvasPixel, OutsideTheBoxIsIgnored) {
  Canvas canvas;
  const int64_t big = int64_t{1} << 40;
  // The low 32 bits of 2^40 are zero, so a coordinate cut to 32 bits would turn (big, 5) into (0,
  // 5) and draw inside the box.
  for (auto [x, y] : std::vector<std::pair<int64_t, int64_t>>{
           {-1, 0}, {0, -1}, {550, 0}, {0, 300}, {big, 5}, {5, -big}}) {
    canvas.SetPixel(x, y, clRed);
  }
  EXPECT_TRUE(PixelsOf(canvas, clRed).empty());
  canvas.SetPixel(549, 299, clRed);
  EXPECT_EQ(canvas.Pixel(549, 299), clRed);
}

// The points of a curve handed over many at once set what one call a point
// sets: pixels on and beyond every edge, and polylines inside the box (where
// a segment has nothing to clip) and around it.
TEST(CanvasRows, ManyPointsAtOnceAsOneByOne) {
  std::mt19937_64 random(32);
  std::uniform_int_distribution<int64_t> near(-20, 570);
  std::uniform_int_distribution<int64_t> inside(0, 299);
  const int64_t big = int64_t{1} << 40;
  // Paired with ys by index: of these eight points just (549, 299) lies in the box.
  std::vector<int64_t> xs = {-1, 0, 549, 550, big, -big, 5, 5};
  std::vector<int64_t> ys = {0, -1, 299, 300, 5, 5, big, -big};
  Canvas atOnce, oneByOne;
  atOnce.SetPixels(xs.data(), ys.data(), xs.size(), clBlue);
  for (std::size_t i = 0; i < xs.size(); ++i) oneByOne.SetPixel(xs[i], ys[i], clBlue);
  EXPECT_TRUE(atOnce.Pixels() == oneByOne.Pixels());

  xs.clear();
  ys.clear();
  for (int i = 0; i < 2000; ++i) {
    // Every third point may fall off the box while the two after it are inside, so some segments
    // need no clipping and others cross an edge.
    xs.push_back(i % 3 == 0 ? near(random) : inside(random));
    ys.push_back(i % 3 == 0 ? near(random) : inside(random));
  }
  atOnce.SetPixels(xs.data(), ys.data(), xs.size(), clBlue);
  for (std::size_t i = 0; i < xs.size(); ++i) oneByOne.SetPixel(xs[i], ys[i], clBlue);
  EXPECT_TRUE(atOnce.Pixels() == oneByOne.Pixels());

  // The polyline against the reference line of each segment.
  Canvas lines;
  lines.SetPenColor(clRed);
  lines.MoveToEx(10, 10);
  // LinesTo goes on from the pen's position, so the reference walk starts at the same (10, 10).
  lines.LinesTo(xs.data(), ys.data(), xs.size());
  Canvas expected;
  int64_t x = 10;
  int64_t y = 10;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    ForEachReferencePixel(x, y, xs[i], ys[i],
                          [&](int64_t px, int64_t py) { expected.SetPixel(px, py, clRed); });
    // A segment leaves out its end, which the next one sets as its start; the polyline's last
    // point stays undrawn.
    x = xs[i];
    y = ys[i];
  }
  EXPECT_TRUE(lines.Pixels() == expected.Pixels());
}

TEST(CanvasRectangle, FillsWithTheBrushAndOutlinesInThePen) {
  Canvas canvas;
  canvas.SetPenColor(clRed);
  canvas.MoveToEx(0, 0);
  // The red line laid down first shows that the fill covers earlier drawing.
  canvas.LineTo(549, 299);
  canvas.SetPenColor(clSilver);
  // Right and bottom are exclusive: 550 and 300 put the outline on column 549 and row 299.
  canvas.Rectangle(0, 0, 550, 300);
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 0; x < Canvas::Width; ++x) {
      bool border = x == 0 || x == 549 || y == 0 || y == 299;
      ASSERT_EQ(canvas.Pixel(x, y), border ? clSilver : clWhite) << x << ", " << y;
    }
  }
}

TEST(CanvasRectangle, SmallAreaAndClippedArea) {
  Canvas canvas;
  canvas.SetPenColor(clRed);
  canvas.Rectangle(10, 20, 15, 24);  // columns 10..14, rows 20..23
  PixelSet border;
  for (int x = 10; x <= 14; ++x) border.insert({x, 20}), border.insert({x, 23});
  for (int y = 20; y <= 23; ++y) border.insert({10, y}), border.insert({14, y});
  EXPECT_EQ(PixelsOf(canvas, clRed), border);

  Canvas clipped;
  clipped.SetPenColor(clBlue);
  clipped.Rectangle(540, 290, 1000, 1000);  // only its left and top edges show
  PixelSet edges;
  for (int x = 540; x < 550; ++x) edges.insert({x, 290});
  for (int y = 290; y < 300; ++y) edges.insert({540, y});
  // The right and bottom edges would lie at 999, so clipping must not add an outline along column
  // 549 or row 299.
  EXPECT_EQ(PixelsOf(clipped, clBlue), edges);
}

TEST(CanvasText, LabelHasOnlyTextAndBrushColourInItsBox) {
  const int width = Canvas::TextWidth("-123");
  const int height = Canvas::TextHeight();
  ASSERT_GT(width, 10);
  ASSERT_GE(height, 10);
  ASSERT_LE(height, 16);
  Canvas canvas;
  canvas.SetPenColor(clSilver);
  for (int y = 0; y < Canvas::Height; ++y) {
    canvas.MoveToEx(0, y);
    // A line omits its end, so it must run to Canvas::Width to fill the last column.
    canvas.LineTo(Canvas::Width, y);
  }
  canvas.ExtTextOutA(100, 50, "-123");
  int ink = 0;
  for (int y = 0; y < Canvas::Height; ++y) {
    for (int x = 0; x < Canvas::Width; ++x) {
      bool inBox = x >= 100 && x < 100 + width && y >= 50 && y < 50 + height;
      Colour c = canvas.Pixel(x, y);
      if (!inBox) {
        ASSERT_EQ(c, clSilver) << x << ", " << y;
      } else {
        // Silver left here would mean the text's background is not opaque, and another shade would
        // mean smoothed glyph edges.
        ASSERT_TRUE(c == clBlack || c == clWhite) << x << ", " << y;
        ink += c == clBlack;
      }
    }
  }
  EXPECT_GT(ink, 10);
  // Some ink, but under half the box, rules out a blank label and a solid one.
  EXPECT_LT(ink, width * height / 2);
}

TEST(CanvasText, SameTextGivesTheSamePixelsAtAnyPlaceAndIsClipped) {
  Canvas here, there;
  here.ExtTextOutA(10, 10, "10");
  there.ExtTextOutA(-3, -4, "10");  // the same label, cut at the top left
  const int width = Canvas::TextWidth("10");
  for (int y = 0; y < Canvas::TextHeight() - 4; ++y) {
    for (int x = 0; x < width - 3; ++x) {
      // The cut label's pixel (3, 4) lands on (0, 0), while the whole label shows it at (13, 14);
      // hence the offsets and the shortened loops.
      ASSERT_EQ(there.Pixel(x, y), here.Pixel(x + 13, y + 14)) << x << ", " << y;
    }
  }
  Canvas edge;
  edge.ExtTextOutA(545, 295, "-1000000");
  edge.ExtTextOutA(int64_t{1} << 50, 10, "7");
  edge.ExtTextOutA(-(int64_t{1} << 50), 10, "7");
  // The sum reaches 165000 only if each pixel of the box is black or white.
  EXPECT_EQ(PixelsOf(edge, clBlack).size() + PixelsOf(edge, clWhite).size(),
            size_t{Canvas::Width} * Canvas::Height);
}

TEST(CanvasText, FontIsDejaVuSansWithFiguresOfOneWidth) {
  EXPECT_EQ(Canvas::FontFamily(), "DejaVu Sans");
  for (char digit = '1'; digit <= '9'; ++digit) {
    EXPECT_EQ(Canvas::TextWidth(std::string(1, digit)), Canvas::TextWidth("0")) << digit;
  }
}

TEST(CanvasPng, WritesTheBoxWithRedInTheLowByte) {
  Canvas canvas;
  canvas.SetPixel(0, 0, clRed);
  canvas.SetPixel(549, 299, clBlue);
  canvas.SetPixel(10, 5, clMedGray);
  canvas.SetPixel(11, 5, RootMarkColour);
  auto path = std::filesystem::temp_directory_path() / "tracelon_canvas_test.png";
  std::string failure;
  ASSERT_TRUE(canvas.SavePng(path.string(), failure)) << failure;
  QImage image(QString::fromStdString(path.string()));
  // The image is already in memory, and removing the file before the checks leaves nothing behind
  // when one fails.
  std::filesystem::remove(path);
  ASSERT_EQ(image.width(), 550);
  ASSERT_EQ(image.height(), 300);
  // Exchanged red and blue channels would swap the colours of these two corners.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(549, 299), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(10, 5), QColor(160, 160, 164));
  EXPECT_EQ(image.pixelColor(11, 5), QColor(158, 158, 248));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(255, 255, 255));
}

TEST(CanvasRepaint, HookRunsOnRepaintNow) {
  Canvas canvas;
  canvas.RepaintNow();  // no hook yet: nothing happens
  int repaints = 0;
  canvas.SetRepaintHook([&] { ++repaints; });
  canvas.RepaintNow();
  canvas.RepaintNow();
  // The call made before the hook was set is not counted or made up for later.
  EXPECT_EQ(repaints, 2);
}

}  // namespace
}  // namespace tracelon
