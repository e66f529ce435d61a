// Where the windows go, frame included: centred on the screen's free area,
// at a fixed place, or beside another window; the outer size a window is
// given once it appears.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "CoveredArea.h"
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

  void inside_data() {
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("inside");
    QTest::newRow("fits where it is") << QPoint(200, 9) << QSize(290, 490) << QPoint(200, 9);
    // The analysis window at twice the scale: it would reach past the
    // right and the bottom.
    QTest::newRow("past the right and the bottom: moved in")
        << QPoint(490, 216) << QSize(290, 480) << QPoint(350, 19);
    QTest::newRow("past the right and above the top")
        << QPoint(600, -20) << QSize(100, 50) << QPoint(540, 0);
    QTest::newRow("larger than the area: its corner on it")
        << QPoint(-30, 40) << QSize(700, 600) << QPoint(0, 0);
  }
  void inside() {
    // A 640 x 512 screen (1280 x 1024 at twice the scale) with a task bar.
    QFETCH(QPoint, place);
    QFETCH(QSize, outer);
    QFETCH(QPoint, inside);
    QCOMPARE(WindowPlacer::Inside(place, outer, QRect(0, 0, 640, 499)), inside);
  }

  void leastCovering_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("preferred");
    QTest::addColumn<QPoint>("place");
    // The analysis window and the plot box of the centred main window on a
    // 1280 x 1024 screen, an iteration window of 818 x 519.
    QTest::newRow("room beside: the preferred place")
        << QSize(300, 200) << QRect(0, 0, 1280, 998) << QPoint(920, 216) << QPoint(920, 216);
    QTest::newRow("the preferred place covers: below both")
        << QSize(400, 280) << QRect(0, 0, 1280, 998) << QPoint(462, 216) << QPoint(462, 701);
    QTest::newRow("no room anywhere: least covered")
        << QSize(818, 519) << QRect(0, 0, 1280, 998) << QPoint(462, 216) << QPoint();
    QTest::newRow("1024 x 768") << QSize(818, 519) << QRect(0, 0, 1024, 742) << QPoint(206, 216)
                                << QPoint();
  }
  void leastCovering() {
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, preferred);
    QFETCH(QPoint, place);
    const std::vector<QRect> shown = {QRect(490, 216, 284, 485), QRect(363, 319, 550, 300)};
    const QPoint found = WindowPlacer::LeastCovering(outer, area, shown, preferred);
    QVERIFY(area.contains(QRect(found, outer)));
    QCOMPARE(tracelon::testing::CoveredArea(QRect(found, outer), shown),
             tracelon::testing::LeastCoveredArea(outer, area, shown));
    if (!place.isNull()) QCOMPARE(found, place);
  }

  // A window that may be resized is made to fit the free area, its
  // minimum size too; a fixed one keeps its size; both lie on the area as
  // far as they fit.
  void fitsTheFreeArea() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget resizable(nullptr, Qt::Tool);
    resizable.setMinimumSize(area.width() + 100, 300);
    resizable.resize(area.width() + 100, 300);
    WindowPlacer::Place(resizable, WindowPlacer::At({50, 60}));
    resizable.show();
    QVERIFY(QTest::qWaitForWindowExposed(&resizable));
    QTRY_VERIFY(area.contains(resizable.frameGeometry()));
    QCOMPARE(resizable.frameGeometry().width(), area.width());
    QCOMPARE(resizable.minimumWidth(), resizable.width());
    QCOMPARE(resizable.height(), 300);
    QCOMPARE(resizable.frameGeometry().top(), 60);
    // The user's own size stays.
    resizable.resize(resizable.width() + 40, 320);
    QTest::qWait(100);
    QCOMPARE(resizable.height(), 320);

    QWidget fixed(nullptr, Qt::Tool);
    fixed.setFixedSize(200, area.height() + 50);
    WindowPlacer::Place(fixed, WindowPlacer::At({70, 80}));
    fixed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixed));
    QTRY_COMPARE(fixed.frameGeometry().topLeft(), QPoint(70, area.top()));
    QCOMPARE(fixed.size(), QSize(200, area.height() + 50));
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
