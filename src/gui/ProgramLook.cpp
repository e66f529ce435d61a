#include "gui/ProgramLook.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace tracelon {

namespace {

constexpr const char* FontFamily = "Liberation Sans Narrow";
constexpr int FontPixels = 11;

// A palette whose text is lighter than its window.
bool IsDark(const QPalette& palette) {
  return palette.color(QPalette::WindowText).lightness() >
         palette.color(QPalette::Window).lightness();
}

// The outline of a control on a dark window: two fifths of the way from the
// window's colour to its text's.
QColor DarkOutline(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  const auto between = [](int from, int to) { return from + (to - from) * 2 / 5; };
  return {between(window.red(), text.red()), between(window.green(), text.green()),
          between(window.blue(), text.blue())};
}

class ProgramStyle : public QProxyStyle {
 public:
  ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!IsDark(option->palette)) return;
    // Fusion outlines these with its window colour made darker, which a dark
    // window swallows: the outline is drawn again, lighter.
    const bool focused = option->state & State_HasFocus;
    switch (element) {
      case PE_FrameLineEdit:
        if (!focused) Outline(*painter, option->rect, option->palette, 2);
        break;
      case PE_IndicatorCheckBox:
        Outline(*painter, option->rect, option->palette, 0);
        break;
      case PE_Frame:
        Outline(*painter, option->rect, option->palette, 0);
        break;
      default:
        break;
    }
  }

 private:
  static void Outline(QPainter& painter, const QRect& rect, const QPalette& palette, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    painter.translate(0.5, 0.5);
    painter.setPen(DarkOutline(palette));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect.adjusted(0, 0, -1, -1)), radius, radius);
    painter.restore();
  }
};

}  // namespace

QFont ProgramFont() {
  QFont font;
  font.setFamilies({QString::fromLatin1(FontFamily)});
  font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
  font.setPixelSize(FontPixels);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  font.setStyleName(QString());
  font.setStretch(QFont::AnyStretch);
  font.setUnderline(false);
  font.setOverline(false);
  font.setStrikeOut(false);
  font.setFixedPitch(false);
  font.setKerning(true);
  font.setCapitalization(QFont::MixedCase);
  font.setLetterSpacing(QFont::PercentageSpacing, 100);
  font.setWordSpacing(0);
  font.setHintingPreference(QFont::PreferDefaultHinting);
  return font;
}

void UseProgramFont(QWidget& window) {
  const QFont program = ProgramFont();
  const auto use = [&program](QWidget& widget) {
    // A control under a style sheet sets its font when it is polished, for
    // a hidden one the first time it is shown: before the program's font.
    widget.ensurePolished();
    QFont font = program;
    if (widget.testAttribute(Qt::WA_SetFont) && widget.font().pixelSize() > 0)
      font.setPixelSize(widget.font().pixelSize());
    widget.setFont(font);
  };
  use(window);
  for (QWidget* widget : window.findChildren<QWidget*>()) use(*widget);
}

QString GroupFrameColour(const QPalette& palette) {
  return IsDark(palette) ? DarkOutline(palette).name() : QStringLiteral("palette(mid)");
}

QStyle* MakeProgramStyle() { return new ProgramStyle; }

}  // namespace tracelon
