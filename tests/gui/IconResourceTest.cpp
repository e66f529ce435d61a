// The program icon is compiled into the program and loads as a 256 x 256
// picture with the red and the blue curve in it.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTest>

#include "gui/IconResource.h"

class IconResourceTest : public QObject {
  Q_OBJECT

 private slots:
  void LoadsFromResources() {
    QVERIFY(QFile::exists(tracelon::ProgramIconPath()));
    QImage icon(tracelon::ProgramIconPath());
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(256, 256));
  }

  void ShowsBothCurveColours() {
    QImage icon = QImage(tracelon::ProgramIconPath()).convertToFormat(QImage::Format_ARGB32);
    bool red = false;
    bool blue = false;
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        QColor c = icon.pixelColor(x, y);
        if (c.alpha() < 255) continue;
        red = red || (c.red() > 180 && c.green() < 80 && c.blue() < 80);
        blue = blue || (c.blue() > 180 && c.red() < 80 && c.green() < 120);
      }
    }
    QVERIFY(red);
    QVERIFY(blue);
  }
};

QTEST_GUILESS_MAIN(IconResourceTest)
#include "IconResourceTest.moc"
