// The decimal separator comes from the user's locale at start-up, and the
// design step text follows it, so that the first plot works out of the box.
// Registered once per locale, the expected separator in EXPECTED_SEPARATOR.
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/NumericText.h"
#include "platform/QtMessageSink.h"
#include "platform/RecordingMessageSink.h"
#include "tracel_unit/Program.h"
#include "tracel_unit/Tmain.h"
#include "tracel_unit/Windows.h"

class StartUpLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void separatorFromTheLocale();
};

void StartUpLocaleTest::separatorFromTheLocale() {
  const QByteArray expected = qgetenv("EXPECTED_SEPARATOR");
  QCOMPARE(expected.size(), 1);
  // Start from the other separator: only the locale can bring the right one.
  tracelon::SetDecimalSeparator(expected[0] == ',' ? '.' : ',');
  tracelon::PrepareApplication();
  QCOMPARE(tracelon::DecimalSeparator(), expected[0]);

  tracelon::RecordingMessageSink recorder;
  tracelon::InstallWindowMessages(&recorder);
  QTemporaryDir workDir;  // the favourites files go here
  QVERIFY(workDir.isValid() && QDir::setCurrent(workDir.path()));
  tracelon::CreateWindows();
  tracelon::Tmain& m = *tracelon::windows::main;
  QCOMPARE(m.stepe->text(), QString("0") + QChar(expected[0]) + QString("001"));
  m.fni->setText("x");
  m.drawClick();
  QCOMPARE(m.Plotted, 1);
  QVERIFY(recorder.Messages().empty());
  tracelon::DestroyWindows();
  tracelon::InstallWindowMessages(nullptr);
}

QTEST_MAIN(StartUpLocaleTest)
#include "StartUpLocaleTest.moc"
