// Where the windows go, frame included: centred on the screen's free area,
// at a fixed place, or beside another window; the outer size a window is
// given once it appears.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "gui/WindowPlacer.h"

using tracelon::WindowPlacer;

class WindowPlacerTest : public QObject {
  Q_OBJECT

 private slots:
  void centred_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("wait window") << QSize(281, 37) << QRect(0, 0, 1024, 768) << QPoint(371, 365);
    QTest::newRow("above a task bar")
        << QSize(574, 500) << QRect(0, 0, 1024, 742) << QPoint(225, 121);
    QTest::newRow("area not at the origin")
        << QSize(100, 50) << QRect(1920, 30, 1280, 994) << QPoint(2510, 502);
    QTest::newRow("larger than the area")
        << QSize(808, 430) << QRect(0, 0, 800, 600) << QPoint(-4, 85);
  }
  void centred() {
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(WindowPlacer::Centred(outer, area), place);
  }

  void beside_data() {
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    const QRect cor(490, 216, 290, 490);
    QTest::newRow("room on the right")
        << cor << QSize(300, 400) << QRect(0, 0, 1280, 1024) << QPoint(780, 216);
    QTest::newRow("room on the left only")
        << cor << QSize(400, 400) << QRect(0, 0, 1024, 742) << QPoint(90, 216);
    QTest::newRow("no room: the wider side, whole on the screen")
        << cor << QSize(818, 459) << QRect(0, 0, 1024, 742) << QPoint(0, 216);
    QTest::newRow("no room, wider on the right") << QRect(100, 100, 290, 490) << QSize(818, 459)
                                                 << QRect(0, 0, 1024, 742) << QPoint(206, 100);
    QTest::newRow("too low: lifted onto the screen") << QRect(10, 600, 200, 100) << QSize(300, 400)
                                                     << QRect(0, 0, 1024, 742) << QPoint(210, 342);
  }
  void beside() {
    QFETCH(QRect, anchor);
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(WindowPlacer::Beside(anchor, outer, area), place);
  }

  void placesOnFirstShowWithItsOuterSize() {
    QWidget window(nullptr, Qt::Tool);
    window.resize(100, 80);
    WindowPlacer::Place(window, WindowPlacer::At({31, 47}), QSize(227, 363));
    QCOMPARE(window.pos(), QPoint(0, 0));  // nothing before it is shown
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), QRect(31, 47, 227, 363));
    // The user's own place stays when the window is shown again.
    window.move(60, 70);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(60, 70));
  }

  void centresAfterTheWindowHasTakenItsSize() {
    // A window that takes its final size while it is shown, as a message
    // box does, is centred for that size.
    class Growing : public QWidget {
     protected:
      void showEvent(QShowEvent*) override { setFixedSize(300, 120); }
    } window;
    window.resize(10, 10);
    WindowPlacer::Place(window, &WindowPlacer::Centred);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    QCOMPARE(window.frameGeometry().topLeft(),
             WindowPlacer::Centred(window.frameGeometry().size(), area));
    QCOMPARE(window.size(), QSize(300, 120));
  }
};

QTEST_MAIN(WindowPlacerTest)
#include "WindowPlacerTest.moc"
