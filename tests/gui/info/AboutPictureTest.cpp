// The About box's picture: 100 x 129 pixels, drawn with the red and the blue
// curve, and shown whole in the About box.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include "gui/info/AboutPicture.h"
#include "gui/info/TAboutBox.h"

namespace {

// Goes through the pixel() grid row by row and tests colours through a plain function pointer, so
// a lambda passed here can't capture anything.
int CountPixels(const QImage& image, bool (*matches)(const QColor&)) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (matches(image.pixelColor(x, y))) ++count;
    }
  }
  return count;
}

// The limits are strict: (171, 89, 89) counts, (170, 0, 0) does not. No pixel can be both reddish
// and bluish.
bool Reddish(const QColor& c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; }
bool Bluish(const QColor& c) { return c.blue() > 170 && c.red() < 90 && c.green() < 130; }

}  // namespace

class AboutPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void HasItsSize() {
    QImage picture = tracelon::DrawAboutPicture();
    QCOMPARE(picture.size(), QSize(100, 129));
  }

  void ShowsBothCurves() {
    QImage picture = tracelon::DrawAboutPicture();
    QVERIFY(CountPixels(picture, Reddish) > 50);
    QVERIFY(CountPixels(picture, Bluish) > 50);
  }

  void IsTheSameEveryTime() {
    // Draws twice and compares the pixels, so anything random or left over from an earlier call
    // would show.
    QCOMPARE(tracelon::DrawAboutPicture(), tracelon::DrawAboutPicture());
  }

  void AboutBoxShowsItWhole() {
    tracelon::TAboutBox box;
    QPixmap shown = box.ProgramIcon()->pixmap();
    QCOMPARE(shown.size(), QSize(100, 129));
    QCOMPARE(box.ProgramIcon()->size(), shown.size());
    // QImage equality also looks at the format, which the trip through a pixmap may change, so
    // both sides are converted to one format.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32),
             tracelon::DrawAboutPicture().convertToFormat(QImage::Format_RGB32));
  }
};

QTEST_MAIN(AboutPictureTest)
#include "AboutPictureTest.moc"
