// The help window's list of functions, line by line, and that it cannot be
// edited.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "gui/info/Thlp.h"

class HelpTextTest : public QObject {
  Q_OBJECT

 private slots:
  void HasNineteenLines() {
    tracelon::Thlp window;
    QCOMPARE(window.Memo1()->document()->blockCount(), 19);
  }

  void Line_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // The spaces belong to the expected text, since Line() compares exactly. QString reads these
    // literals as UTF-8.
    const char* lines[] = {
        "Функция        Вводимый  ",
        "                         текст",
        "    x                    (x)",
        "  sin                 sin(x)",
        "  cos               cos(x)",
        "  tg                  tg(x)",
        "  ctg               ctg (x)",
        "  arcsin          arcsin(x)",
        "  arccos         arccos(x)",
        "  arctg            arctg(x)",
        "  abs              abs(x)",
        "  ln                 ln(x)",
        "  lg                 lg(x)",
        "  log               log(x)",
        "  exp              exp(x)",
        "",
        "Пример:",
        "sin x+cos x      sin(x)+cos(x)",
        "sin |x|              sin(abs(x))",
    };
    int number = 1;
    for (const char* text : lines) {
      QTest::newRow(qPrintable(QString("line %1").arg(number))) << number << QString(text);
      ++number;
    }
  }
  void Line() {
    QFETCH(int, line);
    QFETCH(QString, text);
    tracelon::Thlp window;
    // Rows count from 1 and blocks from 0, so row 19 reads block 18. A number past the end would
    // give an empty text, which is why the count has its own test.
    QCOMPARE(window.Memo1()->document()->findBlockByNumber(line - 1).text(), text);
  }

  void CannotBeEdited() {
    tracelon::Thlp window;
    window.ShowWindow();
    // Focus takes effect only in an active window, so wait for that before typing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QString before = window.Memo1()->toPlainText();
    QVERIFY(window.Memo1()->isReadOnly());
    window.Memo1()->setFocus();
    window.Memo1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.Memo1(), "abc");
    QTest::keyClick(window.Memo1(), Qt::Key_Backspace);
    QTest::keyClick(window.Memo1(), Qt::Key_Return);
    // Without text on the clipboard, Ctrl+V would change nothing even in an editable memo.
    QGuiApplication::clipboard()->setText(QStringLiteral("paste"));
    QTest::keyClick(window.Memo1(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.Memo1()->toPlainText(), before);
    // The keys, Return among them, must not have hidden the window either.
    QVERIFY(window.isVisible());
  }
};

QTEST_MAIN(HelpTextTest)
#include "HelpTextTest.moc"
