// The plot box's drawing surface: a 550 x 300 pixel buffer with the few
// drawing operations the plot, the axes and the root marks use. Any 32-bit
// coordinates may be passed; what falls outside the box is clipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

  void MoveToEx(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);  // end point not drawn; becomes the pen position
  void SetPixel(int32_t x, int32_t y, Colour colour);
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void ExtTextOutA(int32_t x, int32_t y, const std::string& text);

  // Asks whoever shows the box to repaint it from the buffer at once.
  void RepaintNow();
  void SetRepaintHook(std::function<void()> hook);

  Colour Pixel(int x, int y) const;  // (x, y) inside the box
  const std::vector<Colour>& Pixels() const;  // row by row, Width * Height

  // Writes the box as a 550 x 300 PNG; false when the file cannot be written.
  bool SavePng(const std::string& path) const;

 private:
  std::vector<Colour> pixels_;
  Colour pen_ = clBlack;
  int32_t penX_ = 0;
  int32_t penY_ = 0;
  std::function<void()> repaintHook_;
};

}  // namespace tracelon
