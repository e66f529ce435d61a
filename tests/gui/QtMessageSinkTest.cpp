// The windows' message boxes: modal, centred, icon and title by kind, one
// "OK" button; the default error report under the program's name; the sink
// the window handlers report through.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "gui/QtMessageSink.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/Failures.h"

using tracelon::MessageKind;

// Lets MessageKind travel in the QVariant that addColumn and QFETCH use for test data. The macro
// specialises a Qt template, so it has to stand outside the namespaces and ahead of the first use.
Q_DECLARE_METATYPE(MessageKind)

namespace {

// What the box that the next call opens looked like.
struct SeenBox {
  // Stays false when no message box came up. The tests check it first, because the other fields
  // then still hold their defaults.
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  Qt::TextFormat format = Qt::AutoText;
  bool modal = false;
  QPoint centre;
  QRect frame;
  QRect okButton;  // on the screen
};

// Runs show(), which must open a modal box; looks at the box and presses OK.
SeenBox LookAtBox(const std::function<void()>& show) {
  // The timer has to be started before show(), which blocks while the box is open. A zero timer
  // fires once an event loop runs, and here that is the nested loop of the modal box itself.
  SeenBox seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.seen = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.format = box->textFormat();
    seen.modal = box->isModal();
    seen.centre = box->frameGeometry().center();
    seen.frame = box->frameGeometry();
    // Ends up as the last button of the box. The tests compare the whole button list with "OK", so
    // a box with a second button fails there, whichever one was pressed.
    QPushButton* ok = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      seen.buttons << b->text();
      ok = qobject_cast<QPushButton*>(b);
    }
    // Taken in screen coordinates before the click, since the click closes the box.
    if (ok) seen.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    // Pressing OK ends the box's own event loop, and that is what lets show() return.
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
  });
  // Repeats every 5 seconds until it goes out of scope, so a second modal widget that appears
  // after the first one was closed is closed as well.
  QTimer watchdog;  // never blocks for good, even when no box shows up
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  watchdog.start(5000);
  show();
  return seen;
}

}  // namespace

class QtMessageSinkTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxByKind_data();
  void messageBoxByKind();
  void errorReport_data();
  void errorReport();
  void longTextsWrapInsideTheScreen_data();
  void longTextsWrapInsideTheScreen();
  void windowHandlersReportThroughTheInstalledSink();
};

void QtMessageSinkTest::messageBoxByKind_data() {
  QTest::addColumn<MessageKind>("kind");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("icon");
  QTest::newRow("error") << MessageKind::Error << "Error" << int(QMessageBox::Critical);
  QTest::newRow("warning") << MessageKind::Warning << "Warning" << int(QMessageBox::Warning);
  QTest::newRow("information") << MessageKind::Information << "Information"
                               << int(QMessageBox::Information);
}

// The text carries <b>1</b> on purpose: under Qt's automatic format it could be taken for rich
// text, so the format must be plain and the tags must come back as typed. Its words are short, so
// no break characters are put in and the text compares equal as it stands.
void QtMessageSinkTest::messageBoxByKind() {
  QFETCH(MessageKind, kind);
  QFETCH(QString, title);
  QFETCH(int, icon);
  tracelon::QtMessageSink sink("/usr/bin/tracelon");
  const std::string text = "Произошла математическая ошибка. Деление на ноль. Код 001. <b>1</b>";
  SeenBox seen = LookAtBox([&] { sink.ShowMessageBox(text, kind); });
  QVERIFY(seen.seen);
  QCOMPARE(seen.title, title);
  QCOMPARE(seen.text, QString::fromStdString(text));
  QCOMPARE(seen.format, Qt::PlainText);
  QCOMPARE(int(seen.icon), icon);
  QCOMPARE(seen.buttons, QStringList{"OK"});
  QVERIFY(seen.modal);
  // Compares frame centres. The two pixels are the sum of both axes, so one pixel off across and
  // one down, as halving odd sizes can give, still passes.
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  QVERIFY2((seen.centre - screenCentre).manhattanLength() <= 2,
           qPrintable(QString("box centre %1,%2").arg(seen.centre.x()).arg(seen.centre.y())));
}

// The title is the last part of the path without its extension, first letter large and the rest
// small. The second row shows that a backslash separates folders too: C:\Apps\TRACELON.EXE gives
// TRACELON, then Tracelon.
void QtMessageSinkTest::errorReport_data() {
  QTest::addColumn<QString>("programPath");
  QTest::addColumn<QString>("title");
  QTest::newRow("installed") << "/usr/bin/tracelon"
                             << "Tracelon";
  QTest::newRow("upper case, extension") << "C:\\Apps\\TRACELON.EXE"
                                         << "Tracelon";
}

void QtMessageSinkTest::errorReport() {
  QFETCH(QString, programPath);
  QFETCH(QString, title);
  tracelon::QtMessageSink sink(programPath.toStdString());
  QCOMPARE(QString::fromStdString(sink.ReportTitle()), title);
  SeenBox seen =
      LookAtBox([&] { sink.ShowErrorReport("'abc' is not a valid floating point value."); });
  QVERIFY(seen.seen);
  QCOMPARE(seen.title, title);
  QCOMPARE(seen.text, QString("'abc' is not a valid floating point value."));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons, QStringList{"OK"});
  QVERIFY(seen.modal);
}

// The path is one run of over 300 characters without a blank, yet short enough to be shown whole.
// The formula repeats 14 characters 2340 times, 32760 in a single run. The last row is 30
// characters times 1200, 36000 in all, with blanks to wrap at, so there it is the length that has
// to be dealt with.
void QtMessageSinkTest::longTextsWrapInsideTheScreen_data() {
  QTest::addColumn<QString>("text");
  const QString path =
      "/home/student/" + QString("очень_длинное_имя_папки/").repeated(12) + "график.png";
  QTest::newRow("path") << "Не удалось сохранить график в " + path + ": нет такого каталога.";
  QTest::newRow("formula of a whole field")
      << "'" + QString("sin(x)*cos(x)+").repeated(2340) + "x' is not a valid floating point value.";
  QTest::newRow("many words") << QString("Произошла неопознаная ошибка. ").repeated(1200);
}

void QtMessageSinkTest::longTextsWrapInsideTheScreen() {
  QFETCH(QString, text);
  tracelon::QtMessageSink sink("/usr/bin/tracelon");
  SeenBox seen = LookAtBox([&] { sink.ShowMessageBox(text.toStdString(), MessageKind::Error); });
  QVERIFY(seen.seen);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(screen.contains(seen.frame), qPrintable(QString("box %1x%2+%3+%4 on a screen of %5x%6")
                                                       .arg(seen.frame.width())
                                                       .arg(seen.frame.height())
                                                       .arg(seen.frame.x())
                                                       .arg(seen.frame.y())
                                                       .arg(screen.width())
                                                       .arg(screen.height())));
  // Checked apart from the frame, because a box that cannot be dismissed would hold up the whole
  // program.
  QVERIFY(screen.contains(seen.okButton));
  QCOMPARE(seen.buttons, QStringList{"OK"});
  // The text as shown: whole, or its beginning and end, with invisible
  // places to break in runs without a blank.
  QString shown = seen.text;
  shown.remove(QChar(0x200B));
  // Up to 2000 characters the text must be whole. Above that, the first 1000 and the last 1000
  // must be there, with an ellipsis between blanks standing for the middle.
  if (text.size() <= 2000) {
    QCOMPARE(shown, text);
  } else {
    QVERIFY(shown.startsWith(text.left(1000)));
    QVERIFY(shown.endsWith(text.right(1000)));
    QVERIFY(shown.contains(QString(" … ")));
  }
  // Splitting at blanks and at the invisible breaks leaves the pieces that cannot be wrapped. None
  // may exceed 30 characters, or a single piece could force the box wider than the screen.
  for (const QString& run : seen.text.split(QRegularExpression("[\\s\\x{200B}]")))
    QVERIFY2(run.size() <= 30, qPrintable(run));
}

void QtMessageSinkTest::windowHandlersReportThroughTheInstalledSink() {
  // Without an installed sink the Qt boxes report, titled after this program.
  tracelon::InstallWindowMessages(nullptr);
  // Kept to the end of the test, where the same object must be back in use once the recorder is
  // taken out.
  auto* boxes = dynamic_cast<tracelon::QtMessageSink*>(&tracelon::WindowMessages());
  QVERIFY(boxes);
  // The title follows the running program's own name, so it changes if this test's executable is
  // renamed.
  QCOMPARE(QString::fromStdString(boxes->ReportTitle()), QString("Qtmessagesinktest"));
  SeenBox seen =
      LookAtBox([] { tracelon::RunWindowHandler([] { throw tracelon::EZeroDivide(); }); });
  QVERIFY(seen.seen);
  QCOMPARE(seen.title, QString("Qtmessagesinktest"));
  QCOMPARE(seen.text, QString("Floating point division by zero."));

  tracelon::RecordingMessageSink recorder;
  tracelon::InstallWindowMessages(&recorder);
  QCOMPARE(&tracelon::WindowMessages(), &recorder);
  bool after = false;
  // The handler's exception ends inside RunWindowHandler and becomes an error report. This message
  // has no full stop and gets one, while "stop." below keeps the one it has.
  tracelon::RunWindowHandler(
      [] { throw tracelon::EConvertError("'x' is not a valid integer value"); });
  tracelon::RunWindowHandler([] { throw std::runtime_error("stop."); });
  // A handler that does not throw runs to its end, even after two failures, and adds no report:
  // the list below holds two messages for three calls.
  tracelon::RunWindowHandler([&] { after = true; });
  QVERIFY(after);
  using R = tracelon::RecordingMessageSink;
  QCOMPARE(recorder.Messages(),
           std::vector<R::Message>(
               {R::Report("'x' is not a valid integer value."), R::Report("stop.")}));
  // The recorder is a local installed by its address, so it has to be taken out before it goes out
  // of scope.
  tracelon::InstallWindowMessages(nullptr);
  QCOMPARE(&tracelon::WindowMessages(), static_cast<tracelon::MessageSink*>(boxes));
}

// Message boxes are widgets, so the test needs the QApplication that this macro creates.
QTEST_MAIN(QtMessageSinkTest)
#include "QtMessageSinkTest.moc"
