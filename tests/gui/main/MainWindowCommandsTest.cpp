// The information windows open from their commands in the main window: the
// "?" button, the menu items "О программе" and "Ошибки" and the credit label.
// They open without blocking the main window and come forward when opened
// again.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/Program.h"
#include "app/Windows.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/Tmain.h"

using tracelon::Tmain;

// The windows this test needs.
tracelon::ProgramWindows windows;

namespace {

using Command = std::function<void(Tmain&)>;

QWidget* InfoWindow(const QString& name) {
  if (name == "hlp") return windows.hlp;
  if (name == "AboutBox") return windows.AboutBox;
  if (name == "AboutA") return windows.AboutA;
  if (name == "bgrpt") return windows.bgrpt;
  return nullptr;
}

const char* const InfoWindowNames[] = {"hlp", "AboutBox", "AboutA", "bgrpt"};

}  // namespace

Q_DECLARE_METATYPE(Command)

class MainWindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { tracelon::PrepareApplication(); }

  // The windows this test needs, in the program's order of creation.
  void init() {
    windows.main = new Tmain;
    windows.AboutBox = new tracelon::TAboutBox;
    windows.bgrpt = new tracelon::Tbgrpt;
    windows.hlp = new tracelon::Thlp;
    windows.AboutA = new tracelon::TAboutA;
    tracelon::ConnectWindows(windows);
    windows.main->show();
    QVERIFY(QTest::qWaitForWindowActive(windows.main));
  }

  void cleanup() {
    delete windows.AboutA;
    windows.AboutA = nullptr;
    delete windows.hlp;
    windows.hlp = nullptr;
    delete windows.bgrpt;
    windows.bgrpt = nullptr;
    delete windows.AboutBox;
    windows.AboutBox = nullptr;
    delete windows.main;
    windows.main = nullptr;
  }

  void OpensFromItsCommand_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("closeButton");
    QTest::newRow("? button") << Command([](Tmain& main) {
      QTest::mouseClick(main.Help(), Qt::LeftButton);
    }) << "hlp"
                              << "Pfrhsnm";
    QTest::newRow("О программе") << Command([](Tmain& main) { main.About1()->trigger(); })
                                 << "AboutBox"
                                 << "OKButton";
    QTest::newRow("Ошибки") << Command([](Tmain& main) { main.Bugreport1()->trigger(); }) << "bgrpt"
                            << "OKBtn";
    QTest::newRow("credit label") << Command([](Tmain& main) {
      QTest::mouseClick(main.Label17(), Qt::LeftButton);
    }) << "AboutA"
                                  << "Button1";
  }
  void OpensFromItsCommand() {
    QFETCH(Command, command);
    QFETCH(QString, window);
    QFETCH(QString, closeButton);
    Tmain& main = *windows.main;
    QWidget* opened = InfoWindow(window);
    QVERIFY(opened != nullptr);
    for (const char* name : InfoWindowNames) QVERIFY(!InfoWindow(name)->isVisible());

    command(main);
    QVERIFY(opened->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(opened));
    for (const char* name : InfoWindowNames) {
      if (name != window) QVERIFY2(!InfoWindow(name)->isVisible(), name);
    }
    // Not modal: the main window goes on taking input.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(main.isVisible());
    QVERIFY(main.isEnabled());

    // Opened again while the main window is in front: it comes forward.
    QPoint place = opened->pos();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    command(main);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QCOMPARE(opened->pos(), place);

    // Hidden by its button, it opens again from the same command.
    QTest::mouseClick(opened->findChild<QPushButton*>(closeButton), Qt::LeftButton);
    QVERIFY(!opened->isVisible());
    QVERIFY(main.isVisible());
    command(main);
    QVERIFY(opened->isVisible());
  }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommandsTest.moc"
