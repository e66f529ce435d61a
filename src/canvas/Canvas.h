// The plot box's drawing surface: a 550 x 300 pixel buffer with the few
// drawing operations the plot, the axes and the root marks use. Any 32-bit
// coordinates may be passed; what falls outside the box is clipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;

namespace tracelon {

// 24-bit colour word: red in the low byte, green in the middle, blue high.
using Colour = uint32_t;
inline constexpr Colour clBlack = 0x000000;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clSilver = 0xC0C0C0;
inline constexpr Colour clMedGray = 0xA4A0A0;
inline constexpr Colour clRed = 0x0000FF;
inline constexpr Colour clBlue = 0xFF0000;
inline constexpr Colour RootMarkColour = 0xF89E9E;  // 16293534

class Canvas {
 public:
  static constexpr int Width = 550;
  static constexpr int Height = 300;

  Canvas();

  void SetPenColor(Colour colour);
  Colour PenColor() const;
  Colour BrushColor() const;  // clWhite, never changed by the program

  // Coordinates may be any 64-bit values; they are clamped to +-MaxCoordinate
  // first (far beyond the box, and small enough that a line keeps its
  // direction exactly for every position the plot mapping produces). A line
  // costs in proportion to the part of it inside the box and sets exactly the
  // pixels inside the box that the whole line would set.
  static constexpr int64_t MaxCoordinate = int64_t{1} << 62;

  void MoveToEx(int64_t x, int64_t y);
  // A 1-pixel Bresenham line from the pen position to (x, y), the end point
  // not drawn; (x, y) becomes the pen position.
  void LineTo(int64_t x, int64_t y);
  void SetPixel(int64_t x, int64_t y, Colour colour);
  // SetPixel(xs[i], ys[i], colour), and LineTo(xs[i], ys[i]), for each i
  // below count in order: the points of a curve handed over many at once.
  void SetPixels(const int64_t* xs, const int64_t* ys, std::size_t count, Colour colour);
  void LinesTo(const int64_t* xs, const int64_t* ys, std::size_t count);
  // Fills columns x1 ... x2 - 1 and rows y1 ... y2 - 1 with the brush colour
  // and draws the border pixels of that area in the pen colour.
  void Rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // The text (UTF-8) with its upper left corner at (x, y) in black, in the
  // canvas font (8-point DejaVu Sans, no antialiasing), on an opaque box of
  // the brush colour, TextWidth(text) x TextHeight() pixels. Needs a
  // QGuiApplication (see HeadlessGui.h).
  void ExtTextOutA(int64_t x, int64_t y, const std::string& text);
  static int TextWidth(const std::string& text);
  static int TextHeight();
  // The font face the canvas writes with.
  static std::string FontFamily();

  // Asks whoever shows the box to repaint it from the buffer at once.
  void RepaintNow();
  void SetRepaintHook(std::function<void()> hook);

  Colour Pixel(int x, int y) const;           // (x, y) inside the box
  const std::vector<Colour>& Pixels() const;  // row by row, Width * Height

  // The box as a 550 x 300 picture (QImage::Format_RGB32).
  QImage ToImage() const;
  // Writes the box as a 550 x 300 PNG, whole or not at all (SavePngFile);
  // false with the message for the user when the file cannot be written.
  bool SavePng(const std::string& path, std::string& failure) const;

 private:
  std::vector<Colour> pixels_;
  Colour pen_ = clBlack;
  int64_t penX_ = 0;
  int64_t penY_ = 0;
  std::function<void()> repaintHook_;
};

}  // namespace tracelon
