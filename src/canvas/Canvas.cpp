#include "canvas/Canvas.h"

#include "canvas/ImageFile.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace tracelon {

namespace {

using Wide = __int128;

constexpr Colour TextColour = clBlack;  // the window-text colour of the standard scheme

int64_t ClampCoordinate(int64_t v) {
  return std::clamp(v, -Canvas::MaxCoordinate, Canvas::MaxCoordinate);
}

// Ceiling of a / b for b > 0.
Wide CeilDiv(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

// ---- Text ------------------------------------------------------------------

// The platform font of the plot box is 8-point "MS Sans Serif"; here it is
// 8-point DejaVu Sans (11 pixels at 96 dots per inch), loaded from its file
// where it is installed so that the rendering does not depend on font
// substitution, without antialiasing so that a label has only two colours.
constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* FallbackFamily = "DejaVu Sans";
constexpr int FontPixelSize = 11;

struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;  // row by row: 1 where the text colour goes
};

QGuiApplication& GuiApplication() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    throw std::logic_error("text on the plot box needs a QGuiApplication (see HeadlessGui)");
  }
  return *app;
}

QString LoadFamily() {
  int id = QFontDatabase::addApplicationFont(FontFile);
  if (id >= 0) {
    QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) return families.front();
  }
  return FallbackFamily;
}

QFont MakeFont() {
  QFont font(LoadFamily());
  font.setPixelSize(FontPixelSize);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(
      QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias | QFont::NoFontMerging));
  return font;
}

// The font, its metrics and the texts rendered so far, for one application
// object; dropped when that object goes.
class TextRenderer {
 public:
  TextRenderer() : font_(MakeFont()), metrics_(font_) {}

  const QFont& Font() const { return font_; }
  int Height() const { return metrics_.height(); }

  // Labels repeat from one picture to the next; each text is rendered once.
  const TextImage& Text(const std::string& text) {
    if (cache_.size() > 4096) cache_.clear();
    auto found = cache_.find(text);
    if (found == cache_.end()) found = cache_.emplace(text, Render(text)).first;
    return found->second;
  }

 private:
  TextImage Render(const std::string& text) {
    QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    TextImage result;
    result.width = std::max(0, metrics_.horizontalAdvance(qtext));
    result.height = metrics_.height();
    if (result.width == 0 || result.height == 0) return result;
    if (scratch_.width() < result.width || scratch_.height() < result.height) {
      scratch_ = QImage(std::max(result.width, 256), result.height, QImage::Format_RGB32);
    }
    scratch_.fill(Qt::white);
    {
      QPainter painter(&scratch_);
      painter.setRenderHint(QPainter::TextAntialiasing, false);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setClipRect(0, 0, result.width, result.height);
      painter.setFont(font_);
      painter.setPen(Qt::black);
      painter.drawText(0, metrics_.ascent(), qtext);
    }
    result.ink.resize(static_cast<std::size_t>(result.width) * result.height);
    for (int y = 0; y < result.height; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
      for (int x = 0; x < result.width; ++x) {
        result.ink[static_cast<std::size_t>(y) * result.width + x] = qGray(line[x]) < 128 ? 1 : 0;
      }
    }
    return result;
  }

  QFont font_;
  QFontMetrics metrics_;
  QImage scratch_;
  std::unordered_map<std::string, TextImage> cache_;
};

std::mutex RendererMutex;
std::unique_ptr<TextRenderer> Renderer;
const void* RendererApp = nullptr;

void DropRenderer() {
  std::lock_guard lock(RendererMutex);
  Renderer.reset();
  RendererApp = nullptr;
}

// Runs work with the renderer of the running application object.
template <typename Work>
auto WithRenderer(Work work) {
  QGuiApplication* app = &GuiApplication();
  std::lock_guard lock(RendererMutex);
  if (RendererApp != app || !Renderer) {
    Renderer = std::make_unique<TextRenderer>();
    if (RendererApp == nullptr) qAddPostRoutine(DropRenderer);
    RendererApp = app;
  }
  return work(*Renderer);
}

// Count pixels of a Bresenham line from (major, minor) along the major axis,
// with the error term rest (0 <= rest < twoA) growing by twoB a pixel.
template <typename Int>
void DrawSpan(Colour* pixels, Colour pen, Wide major, Wide minor, int sm, int sn, Wide rest,
              Wide twoB, Wide twoA, Wide count, bool xMajor) {
  Int m = static_cast<Int>(major);
  Int n = static_cast<Int>(minor);
  Int r = static_cast<Int>(rest);
  const Int stepB = static_cast<Int>(twoB);
  const Int stepA = static_cast<Int>(twoA);
  for (Wide i = 0; i < count; ++i) {
    const Int px = xMajor ? m : n;
    const Int py = xMajor ? n : m;
    if (px >= 0 && px < Canvas::Width && py >= 0 && py < Canvas::Height) {
      pixels[static_cast<std::size_t>(py) * Canvas::Width + static_cast<std::size_t>(px)] = pen;
    }
    m += sm;
    r += stepB;
    if (r >= stepA) {
      r -= stepA;
      n += sn;
    }
  }
}

}  // namespace

Canvas::Canvas() : pixels_(static_cast<std::size_t>(Width) * Height, clWhite) {}

void Canvas::SetPenColor(Colour colour) { pen_ = colour & 0xFFFFFF; }

Colour Canvas::PenColor() const { return pen_; }

Colour Canvas::BrushColor() const { return clWhite; }

void Canvas::MoveToEx(int64_t x, int64_t y) {
  penX_ = ClampCoordinate(x);
  penY_ = ClampCoordinate(y);
}

void Canvas::LineTo(int64_t x, int64_t y) {
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  const int64_t x0 = penX_;
  const int64_t y0 = penY_;
  penX_ = x;
  penY_ = y;

  // Pixel i (0 <= i < a) of the line steps i along the major axis and
  // q(i) = floor((2 i b + a) / (2 a)) along the minor one, a and b being the
  // lengths along the two axes: the pixels of the Bresenham line, the end
  // point left out. Only the i whose pixel lies in the box are visited.
  const auto inside = [](int64_t px, int64_t py) {
    return static_cast<uint64_t>(px) < Width && static_cast<uint64_t>(py) < Height;
  };
  if (inside(x0, y0) && inside(x, y)) {
    // Nothing to clip: pixel 0 of the line is its start, with the error term
    // at a.
    const int64_t ldx = x - x0;
    const int64_t ldy = y - y0;
    const bool major = std::abs(ldx) >= std::abs(ldy);
    const int64_t a = std::abs(major ? ldx : ldy);
    if (a == 0) return;
    const int64_t b = std::abs(major ? ldy : ldx);
    DrawSpan<int64_t>(pixels_.data(), pen_, major ? x0 : y0, major ? y0 : x0,
                      (major ? ldx : ldy) < 0 ? -1 : 1, (major ? ldy : ldx) < 0 ? -1 : 1, a, 2 * b,
                      2 * a, a, major);
    return;
  }
  const Wide dx = Wide{x} - x0;
  const Wide dy = Wide{y} - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const Wide m0 = xMajor ? x0 : y0;
  const Wide n0 = xMajor ? y0 : x0;
  const Wide dm = xMajor ? dx : dy;
  const Wide dn = xMajor ? dy : dx;
  const Wide a = dm < 0 ? -dm : dm;
  const Wide b = dn < 0 ? -dn : dn;
  if (a == 0) return;
  const int sm = dm < 0 ? -1 : 1;
  const int sn = dn < 0 ? -1 : 1;
  const Wide majorLimit = xMajor ? Width - 1 : Height - 1;
  const Wide minorLimit = xMajor ? Height - 1 : Width - 1;

  // Major axis: 0 <= m0 + sm i <= majorLimit.
  Wide first = 0;
  Wide last = a - 1;
  if (sm > 0) {
    first = std::max(first, -m0);
    last = std::min(last, majorLimit - m0);
  } else {
    first = std::max(first, m0 - majorLimit);
    last = std::min(last, m0);
  }
  if (first > last) return;

  // Minor axis: 0 <= n0 + sn q(i) <= minorLimit, i.e. qLow <= q(i) <= qHigh.
  const Wide qLow = sn > 0 ? -n0 : n0 - minorLimit;
  const Wide qHigh = sn > 0 ? minorLimit - n0 : n0;
  if (qLow > qHigh) return;
  if (b == 0) {
    if (qLow > 0 || qHigh < 0) return;
  } else {
    // q(i) >= qLow  <=>  i >= ceil((2 qLow - 1) a / (2 b));
    // q(i) <= qHigh <=>  i <  (2 qHigh + 1) a / (2 b).
    first = std::max(first, CeilDiv((2 * qLow - 1) * a, 2 * b));
    last = std::min(last, CeilDiv((2 * qHigh + 1) * a, 2 * b) - 1);
  }
  if (first > last) return;

  const Wide twoA = 2 * a;
  const Wide start = 2 * first * b + a;
  const Wide q = start / twoA;
  const Wide rest = start % twoA;
  // From here on every position lies within a few hundred pixels of the box,
  // and the error term below 2a: 64 bits do unless a line is longer than 2^61.
  if (a < (Wide{1} << 61)) {
    DrawSpan<int64_t>(pixels_.data(), pen_, m0 + sm * first, n0 + sn * q, sm, sn, rest, 2 * b, twoA,
                      last - first + 1, xMajor);
  } else {
    DrawSpan<Wide>(pixels_.data(), pen_, m0 + sm * first, n0 + sn * q, sm, sn, rest, 2 * b, twoA,
                   last - first + 1, xMajor);
  }
}

void Canvas::SetPixel(int64_t x, int64_t y, Colour colour) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;
  pixels_[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)] = colour & 0xFFFFFF;
}

void Canvas::SetPixels(const int64_t* xs, const int64_t* ys, std::size_t count, Colour colour) {
  colour &= 0xFFFFFF;
  Colour* pixels = pixels_.data();
  for (std::size_t i = 0; i < count; ++i) {
    // Both inside the box, as unsigned numbers below its sides.
    const auto x = static_cast<uint64_t>(xs[i]);
    const auto y = static_cast<uint64_t>(ys[i]);
    if (x < Width && y < Height) pixels[y * Width + x] = colour;
  }
}

void Canvas::LinesTo(const int64_t* xs, const int64_t* ys, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) LineTo(xs[i], ys[i]);
}

void Canvas::Rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  // The area is columns x1 ... x2 - 1 and rows y1 ... y2 - 1.
  const int64_t left = std::max<int64_t>(x1, 0);
  const int64_t right = std::min<int64_t>(x2 - 1, Width - 1);
  const int64_t top = std::max<int64_t>(y1, 0);
  const int64_t bottom = std::min<int64_t>(y2 - 1, Height - 1);
  if (left > right || top > bottom) return;
  const Colour brush = BrushColor();
  for (int64_t row = top; row <= bottom; ++row) {
    Colour* line = pixels_.data() + static_cast<std::size_t>(row) * Width;
    const bool edgeRow = row == y1 || row == y2 - 1;
    std::fill(line + left, line + right + 1, edgeRow ? pen_ : brush);
    if (x1 >= 0) line[x1] = pen_;
    if (x2 - 1 < Width) line[x2 - 1] = pen_;
  }
}

void Canvas::ExtTextOutA(int64_t x, int64_t y, const std::string& text) {
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  // Nothing of a text far outside the box can show; no need to render it.
  // (A character is less than 64 pixels wide and the text one line high.)
  if (x >= Width || y >= Height || y < -FontPixelSize * 4) return;
  if (x < 0 && static_cast<Wide>(text.size()) * 64 < -Wide{x}) return;
  // The renderer's cache keeps the image while the application object lives.
  const TextImage& image =
      WithRenderer([&](TextRenderer& r) -> const TextImage& { return r.Text(text); });
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(x + image.width, Width);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t bottom = std::min<int64_t>(y + image.height, Height);
  for (int64_t row = top; row < bottom; ++row) {
    const uint8_t* ink = image.ink.data() + static_cast<std::size_t>(row - y) * image.width;
    for (int64_t column = left; column < right; ++column) {
      pixels_[static_cast<std::size_t>(row) * Width + static_cast<std::size_t>(column)] =
          ink[column - x] ? TextColour : BrushColor();
    }
  }
}

int Canvas::TextWidth(const std::string& text) {
  return WithRenderer([&](TextRenderer& r) { return r.Text(text).width; });
}

int Canvas::TextHeight() {
  return WithRenderer([](TextRenderer& r) { return r.Height(); });
}

std::string Canvas::FontFamily() {
  return WithRenderer([](TextRenderer& r) { return QFontInfo(r.Font()).family().toStdString(); });
}

void Canvas::RepaintNow() {
  if (repaintHook_) repaintHook_();
}

void Canvas::SetRepaintHook(std::function<void()> hook) { repaintHook_ = std::move(hook); }

Colour Canvas::Pixel(int x, int y) const {
  return pixels_.at(static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x));
}

const std::vector<Colour>& Canvas::Pixels() const { return pixels_; }

QImage Canvas::ToImage() const {
  QImage image(Width, Height, QImage::Format_RGB32);
  for (int y = 0; y < Height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < Width; ++x) {
      Colour c = pixels_[static_cast<std::size_t>(y) * Width + x];
      line[x] = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                     static_cast<int>((c >> 16) & 0xFF));
    }
  }
  return image;
}

bool Canvas::SavePng(const std::string& path, std::string& failure) const {
  return SavePngFile(ToImage(), path, "график", failure);
}

}  // namespace tracelon
