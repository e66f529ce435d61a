// Scale factors rounded to whole device pixels by Qt's rounding policy, the
// ones given in the environment too, before the application object is made.
#include <QGuiApplication>
#include <QTest>

#include "gui/ScreenScale.h"

using Policy = Qt::HighDpiScaleFactorRoundingPolicy;

// Checks the rounding at three levels: one factor with RoundedScaleFactor, a whole setting string
// with RoundedScaleSetting, and the process environment with UseWholeScaleFactors. The first two
// are table tests, where a _data slot fills the rows and its namesake runs once for each row.
// Policy is made known to Qt's meta types so that it can be a column of such a table. The last
// test changes real environment variables and clears them at its end.
Q_DECLARE_METATYPE(Policy)

class ScreenScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void roundedFactor_data() {
    QTest::addColumn<Policy>("policy");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("rounded");
    QTest::newRow("Round 1,5") << Policy::Round << 1.5 << 2.0;
    QTest::newRow("Round 1,25") << Policy::Round << 1.25 << 1.0;
    QTest::newRow("Round 2,5") << Policy::Round << 2.5 << 3.0;
    QTest::newRow("Round 0,4: never below 1") << Policy::Round << 0.4 << 1.0;
    QTest::newRow("Ceil 1,1") << Policy::Ceil << 1.1 << 2.0;
    QTest::newRow("Floor 1,9") << Policy::Floor << 1.9 << 1.0;
    // The half decides: 1.5 goes down to 1 here but up to 2 with Round, while 1.75 is past the
    // half and goes up.
    QTest::newRow("RoundPreferFloor 1,5") << Policy::RoundPreferFloor << 1.5 << 1.0;
    QTest::newRow("RoundPreferFloor 1,75") << Policy::RoundPreferFloor << 1.75 << 2.0;
    QTest::newRow("PassThrough 1,5") << Policy::PassThrough << 1.5 << 1.5;
  }
  void roundedFactor() {
    QFETCH(Policy, policy);
    QFETCH(double, factor);
    QFETCH(double, rounded);
    QCOMPARE(tracelon::RoundedScaleFactor(factor, policy), rounded);
  }

  void roundedSetting_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("rounded");
    QTest::newRow("one factor") << QByteArray("1.5") << QByteArray("2");
    QTest::newRow("whole already") << QByteArray("2") << QByteArray("2");
    QTest::newRow("one per screen") << QByteArray("1.5;1.25") << QByteArray("2;1");
    QTest::newRow("screens by name")
        << QByteArray("HDMI-1=1.5;DP-1=2.75") << QByteArray("HDMI-1=2;DP-1=3");
    QTest::newRow("no number stays") << QByteArray("big;1.5") << QByteArray("big;2");
  }
  void roundedSetting() {
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, rounded);
    QCOMPARE(tracelon::RoundedScaleSetting(setting, Policy::Round), rounded);
  }

  // Before the application: the policy for the screens' own factors and the
  // environment's factors rounded by it, or by the policy the environment
  // names.
  void environmentBeforeTheApplication() {
    qputenv("QT_SCALE_FACTOR", "1.5");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1.25");
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    tracelon::UseWholeScaleFactors();
    QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(), Policy::Round);
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(qgetenv("QT_SCREEN_SCALE_FACTORS"), QByteArray("1"));

    // The call above left "2" here, which PassThrough would keep, so 1.5 is set again to show that
    // it now stays.
    qputenv("QT_SCALE_FACTOR", "1.5");
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    tracelon::UseWholeScaleFactors();
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
  }
};

// No application object is made, since Qt takes the rounding policy only before one exists.
QTEST_APPLESS_MAIN(ScreenScaleTest)
#include "ScreenScaleTest.moc"
