// The four information windows: created hidden, shown without modality and
// brought to the front, hidden by their button and by their close box, with
// their frames, sizes, places and default buttons.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"

namespace {

// One information window behind a common face.
struct InfoWindow {
  // Owns the window: it is deleted when the InfoWindow goes out of scope at the end of a test.
  std::unique_ptr<QWidget> widget;
  // Calls ShowWindow on the concrete class, which a plain QWidget pointer cannot do. It holds a
  // raw pointer to the object that widget owns, so it may be called only while widget still holds
  // that object. Moving the struct is harmless, because the window itself stays where it is on the
  // heap.
  std::function<void()> showWindow;
  QString closeButton;  // the name of the button that hides it
};

// Turns a row's window name into a new window of the matching class. An unknown name falls through
// all the branches and gives a null widget and an empty showWindow, so a new window needs its
// branch here before a data row may name it.
InfoWindow MakeWindow(const QString& name) {
  InfoWindow w;
  if (name == "hlp") {
    // The typed pointer is kept beside the owner because the lambda needs the concrete class,
    // while w.widget knows the object only as a QWidget.
    auto* window = new tracelon::Thlp;
    w.widget.reset(window);
    w.showWindow = [window] { window->ShowWindow(); };
    w.closeButton = "Pfrhsnm";
  } else if (name == "AboutBox") {
    auto* window = new tracelon::TAboutBox;
    w.widget.reset(window);
    w.showWindow = [window] { window->ShowWindow(); };
    w.closeButton = "OKButton";
  } else if (name == "AboutA") {
    auto* window = new tracelon::TAboutA;
    w.widget.reset(window);
    w.showWindow = [window] { window->ShowWindow(); };
    w.closeButton = "Button1";
  } else if (name == "bgrpt") {
    auto* window = new tracelon::Tbgrpt;
    w.widget.reset(window);
    w.showWindow = [window] { window->ShowWindow(); };
    w.closeButton = "OKBtn";
  }
  return w;
}

// Gives a test one row per window, with the window's name as both row tag and value. The column
// name must stay "window", since the tests fetch it by that name through QFETCH.
void AddWindowRows() {
  QTest::addColumn<QString>("window");
  for (const char* name : {"hlp", "AboutBox", "AboutA", "bgrpt"}) QTest::newRow(name) << name;
}

// Finds a control by object name at any depth below the window. For an unknown name it logs the
// name and returns null, so that the caller's own null check fails with a hint of which control
// was meant.
QWidget* Child(QWidget* window, const QString& name) {
  auto* child = window->findChild<QWidget*>(name);
  if (child == nullptr) qWarning("no child %s", qPrintable(name));
  return child;
}

}  // namespace

// Keeps no members: each test builds its own windows, so rows do not depend on each other. What
// they do share is the application font, set in initTestCase and changed for a moment in
// LabelsFitTheirBoxes.
class InfoWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The program's face at 8 points on a 96-dpi screen.
  void initTestCase() {
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67 pixels, rounded to 11. A size in pixels keeps the
    // text the same on a screen with another dpi. Qt Test runs initTestCase before the first test,
    // so the font is in place before a window is built.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
  }

  // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once for
  // each row that it adds.
  void CreatedHidden_data() { AddWindowRows(); }
  void CreatedHidden() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    QVERIFY(w.widget->isWindow());
    QVERIFY(!w.widget->isVisible());
    QCOMPARE(w.widget->objectName(), window);
  }

  void ShowsWithoutModality_data() { AddWindowRows(); }
  void ShowsWithoutModality() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    w.showWindow();
    QVERIFY(w.widget->isVisible());
    QVERIFY(!w.widget->isModal());
    // isModal looks at this window alone; this check also rules out a modal widget elsewhere in
    // the application.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(QTest::qWaitForWindowActive(w.widget.get()));
  }

  void ComesToFrontWhenShownAgain_data() { AddWindowRows(); }
  void ComesToFrontWhenShownAgain() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.widget.get()));
    // Read only once the window is active, since the window manager may still move it while it is
    // being mapped.
    QPoint place = w.widget->pos();

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Proves that the window really lost the activation. Otherwise the wait after the second
    // showWindow could pass even if that call did nothing.
    QVERIFY(!w.widget->isActiveWindow());

    w.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.widget.get()));
    QVERIFY(w.widget->isVisible());
    QCOMPARE(w.widget->pos(), place);
  }

  void ComesBackFromMinimised_data() { AddWindowRows(); }
  void ComesBackFromMinimised() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    w.showWindow();
    w.widget->showMinimized();
    QVERIFY(w.widget->isMinimized());
    w.showWindow();
    // This check carries the test: Qt counts a minimised window as visible, so isVisible alone
    // would be true without any restoring.
    QVERIFY(!w.widget->isMinimized());
    QVERIFY(w.widget->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.widget.get()));
  }

  void HidesByItsButton_data() { AddWindowRows(); }
  void HidesByItsButton() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    // Turns null when the window is destroyed. The unique_ptr cannot tell this, as it would go on
    // holding the old address.
    QPointer<QWidget> alive = w.widget.get();
    auto* button = qobject_cast<QPushButton*>(Child(w.widget.get(), w.closeButton));
    QVERIFY(button != nullptr);
    // The second round shows that a window hidden by its button can be shown again and that the
    // button still works then.
    for (int round = 0; round < 2; ++round) {
      w.showWindow();
      QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
      QTest::mouseClick(button, Qt::LeftButton);
      QVERIFY(!w.widget->isVisible());
      // A window that deletes itself on closing does so through a posted DeferredDelete event.
      // Delivering such events here makes the deletion happen before the check below, not at some
      // later moment.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!alive.isNull());
    }
  }

  void HidesByCloseBox_data() { AddWindowRows(); }
  void HidesByCloseBox() {
    QFETCH(QString, window);
    InfoWindow w = MakeWindow(window);
    QPointer<QWidget> alive = w.widget.get();
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
    // close() returns false when the window refuses the close event, so this asks for acceptance
    // and the next line for the hiding.
    QVERIFY(w.widget->close());
    QVERIFY(!w.widget->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alive.isNull());
    // Closing one of them never ends the program.
    QVERIFY(!w.widget->testAttribute(Qt::WA_QuitOnClose));
    w.showWindow();
    QVERIFY(w.widget->isVisible());
  }

  // Each row fills one of the two sizes and leaves the other as QSize(), which is -1 by -1 and so
  // not valid; Frame skips the comparison for that one. The row "hlp" gives the outer size 227 by
  // 363, the other three a client size.
  void Frame_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("clientSize");  // or, when not valid, the outer size
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<bool>("toolWindow");
    QTest::addColumn<bool>("staysOnTop");
    QTest::newRow("hlp") << "hlp"
                         << "Помощь" << QSize() << QSize(227, 363) << true << true << true;
    QTest::newRow("AboutBox") << "AboutBox"
                              << "About" << QSize(298, 295) << QSize() << false << false << false;
    QTest::newRow("AboutA") << "AboutA"
                            << "Об авторах" << QSize(252, 109) << QSize() << false << true << false;
    QTest::newRow("bgrpt") << "bgrpt"
                           << "Bug report." << QSize(313, 214) << QSize() << false << false
                           << false;
  }
  void Frame() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, clientSize);
    QFETCH(QSize, outerSize);
    QFETCH(bool, resizable);
    QFETCH(bool, toolWindow);
    QFETCH(bool, staysOnTop);
    InfoWindow w = MakeWindow(window);
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
    QCOMPARE(w.widget->windowTitle(), caption);
    // size() leaves out the window frame, unlike the frameGeometry() used for the outer size.
    if (clientSize.isValid()) QCOMPARE(w.widget->size(), clientSize);
    // With the frame, whichever the window system draws.
    if (outerSize.isValid()) QTRY_COMPARE(w.widget->frameGeometry().size(), outerSize);
    // A window of fixed size has equal minimum and maximum sizes, so a difference between them
    // stands for "resizable".
    QCOMPARE(w.widget->minimumSize() != w.widget->maximumSize(), resizable);
    // Qt's window types share bits with one another, so the whole type is compared here. The
    // on-top hint is a flag of its own and can be tested alone.
    QCOMPARE(w.widget->windowType() == Qt::Tool, toolWindow);
    QCOMPARE(w.widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint), staysOnTop);
  }

  void Place_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("centred");
    QTest::newRow("hlp") << "hlp" << false;
    QTest::newRow("AboutBox") << "AboutBox" << true;
    QTest::newRow("AboutA") << "AboutA" << true;
    QTest::newRow("bgrpt") << "bgrpt" << true;
  }
  void Place() {
    QFETCH(QString, window);
    QFETCH(bool, centred);
    InfoWindow w = MakeWindow(window);
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
    if (centred) {
      // The available area leaves out panels and docks that the desktop reserves, so the centre
      // meant here may differ from the centre of the full screen.
      const QRect area = w.widget->screen()->availableGeometry();
      QPoint offset = w.widget->frameGeometry().center() - area.center();
      // The allowance covers the rounding of centres to whole pixels. It is the sum of both
      // distances: 1 across and 1 down passes, 2 across and 1 down does not.
      QVERIFY2(offset.manhattanLength() <= 2,
               qPrintable(QString("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    } else {
      // Compares the corner of the frame, not of the client area. The check is retried because the
      // frame's size and place can arrive from the window system after the window is exposed.
      QTRY_COMPARE(w.widget->frameGeometry().topLeft(), QPoint(471, 312));
    }
  }

  void DefaultButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("defaultButton");  // empty: none
    QTest::newRow("hlp") << "hlp"
                         << "";
    QTest::newRow("AboutBox") << "AboutBox"
                              << "OKButton";
    QTest::newRow("AboutA") << "AboutA"
                            << "";
    QTest::newRow("bgrpt") << "bgrpt"
                           << "OKBtn";
  }
  void DefaultButton() {
    QFETCH(QString, window);
    QFETCH(QString, defaultButton);
    InfoWindow w = MakeWindow(window);
    const auto buttons = w.widget->findChildren<QPushButton*>();
    // With exactly one push button in the window, front() is sure to be the button that the row
    // speaks of.
    QCOMPARE(buttons.size(), 1);
    // Read before the window is shown, so it tests the state that construction left.
    QCOMPARE(buttons.front()->isDefault(), !defaultButton.isEmpty());
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.widget.get()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    // The key goes to the widget with the focus, as a real key press would, so a control that
    // keeps Enter for itself is covered too. For "hlp" and "AboutA" the window must then still be
    // visible.
    QTest::keyClick(focus, Qt::Key_Return);
    // Enter presses the default button, and only a default button.
    QCOMPARE(w.widget->isVisible(), defaultButton.isEmpty());
  }

  // The rectangles are relative to each control's parent, not always to the window: Memo1 at (8,
  // 24) is measured inside GroupBox1.
  void ControlGeometry_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("hlp GroupBox1") << "hlp"
                                   << "GroupBox1" << QRect(0, -5, 217, 302);
    QTest::newRow("hlp Memo1") << "hlp"
                               << "Memo1" << QRect(8, 24, 201, 273);
    QTest::newRow("hlp Pfrhsnm") << "hlp"
                                 << "Pfrhsnm" << QRect(64, 304, 75, 25);
    QTest::newRow("AboutBox Panel1") << "AboutBox"
                                     << "Panel1" << QRect(8, 8, 281, 249);
    QTest::newRow("AboutBox ProgramIcon") << "AboutBox"
                                          << "ProgramIcon" << QRect(8, 8, 100, 129);
    QTest::newRow("AboutBox OKButton") << "AboutBox"
                                       << "OKButton" << QRect(111, 268, 75, 25);
    QTest::newRow("AboutA GroupBox1") << "AboutA"
                                      << "GroupBox1" << QRect(0, 0, 249, 73);
    QTest::newRow("AboutA Button1") << "AboutA"
                                    << "Button1" << QRect(88, 80, 75, 25);
    QTest::newRow("bgrpt Bevel1") << "bgrpt"
                                  << "Bevel1" << QRect(8, 8, 297, 161);
    QTest::newRow("bgrpt OKBtn") << "bgrpt"
                                 << "OKBtn" << QRect(119, 180, 75, 25);
  }
  void ControlGeometry() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    InfoWindow w = MakeWindow(window);
    QWidget* child = Child(w.widget.get(), control);
    QVERIFY(child != nullptr);
    // The window is never shown in this test, so construction alone must put the controls in
    // place.
    QCOMPARE(child->geometry(), geometry);
  }

  // The help window's frame may leave it less than the design's client
  // height (metacity's title bar is higher than the design's): "Закрыть"
  // then moves up to stay whole in the window, the frame and the list
  // above it shrinking with it; with the design's height all stand as
  // designed.
  void HelpButtonStaysInside_data() {
    // The button is 25 high and keeps 2 pixels free below it once it has to move. At height 328
    // its top is 328 - 25 - 2 = 301, at 150 it is 123. At 334 the same sum gives 307, below the
    // designed 304, so the button stays at 304.
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonTop");
    for (const auto& [height, top] : {std::pair{336, 304}, {334, 304}, {328, 301}, {150, 123}})
      QTest::addRow("client height %d", height) << height << top;
  }
  void HelpButtonStaysInside() {
    QFETCH(int, height);
    QFETCH(int, buttonTop);
    tracelon::Thlp help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    help.resize(help.width(), height);
    // The resize passes through the window system and may take effect later, so the height is
    // awaited before the controls are measured.
    QTRY_COMPARE(help.height(), height);
    QCOMPARE(help.Pfrhsnm()->geometry(), QRect(64, buttonTop, 75, 25));
    // bottom() is the last row inside the rectangle, hence the strict comparison: for height 150
    // it is 123 + 25 - 1 = 147.
    QVERIFY(help.Pfrhsnm()->geometry().bottom() < height);
    const QRect group = help.GroupBox1()->geometry();
    // The group box ends 8 pixels above the button's top, but never below its designed last row,
    // -5 + 302 - 1 = 296. Tops of 304, 301 and 123 give 296, 293 and 115.
    QCOMPARE(group.bottom(), std::min(296, buttonTop - 8));
    // Memo1's geometry is relative to the group box, so the group's y is added to get window
    // coordinates. In the designed layout that is 296 + (-5) = 291, which is 5 above the group's
    // last row.
    QCOMPARE(help.Memo1()->geometry().bottom() + help.GroupBox1()->y(), group.bottom() - 5);
  }

  void Texts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("hlp Label1") << "hlp"
                                << "Label1"
                                << "Список функций и их интерпретация.";
    QTest::newRow("hlp Pfrhsnm") << "hlp"
                                 << "Pfrhsnm"
                                 << "Закрыть";
    QTest::newRow("ProductName") << "AboutBox"
                                 << "ProductName"
                                 << "Tracelon";
    QTest::newRow("Version") << "AboutBox"
                             << "Version"
                             << "Версия 1.8.18.200";
    QTest::newRow("OKButton") << "AboutBox"
                              << "OKButton"
                              << "OK";
    QTest::newRow("AboutA Button1") << "AboutA"
                                    << "Button1"
                                    << "Закрыть";
    QTest::newRow("bgrpt Label1") << "bgrpt"
                                  << "Label1"
                                  << "Ошибки.";
    QTest::newRow("bgrpt Label2") << "bgrpt"
                                  << "Label2"
                                  << "Отсутствует справка по работе с программой";
    QTest::newRow("bgrpt Label3") << "bgrpt"
                                  << "Label3"
                                  << "Благодарности.";
    QTest::newRow("OKBtn") << "bgrpt"
                           << "OKBtn"
                           << "OK";
  }
  void Texts() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    InfoWindow w = MakeWindow(window);
    QWidget* child = Child(w.widget.get(), control);
    QVERIFY(child != nullptr);
    if (auto* label = qobject_cast<QLabel*>(child)) {
      QCOMPARE(label->text(), text);
    } else {
      // Whatever is not a label is taken to be a push button, so a row in Texts_data may name only
      // these two kinds of control.
      QCOMPARE(qobject_cast<QPushButton*>(child)->text(), text);
    }
    QCOMPARE(child->geometry().topLeft(), child->pos());
  }

  void LabelPlaces_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("hlp Label1") << "hlp"
                                << "Label1" << QPoint(8, 8);
    QTest::newRow("ProductName") << "AboutBox"
                                 << "ProductName" << QPoint(112, 8);
    QTest::newRow("Version") << "AboutBox"
                             << "Version" << QPoint(112, 24);
    // Left edges of Label1 to Label9, whose tops follow each other 16 pixels apart from 48: Label1
    // is at (152, 48), Label7 at (8, 144) and Label9 at (8, 176). Label10 breaks the step with its
    // top at 200 and therefore has a row of its own.
    const int warningLefts[] = {152, 112, 112, 112, 112, 112, 8, 8, 8};
    for (int i = 0; i < 9; ++i) {
      QString name = QString("Label%1").arg(i + 1);
      QTest::newRow(qPrintable("AboutBox " + name))
          << "AboutBox" << name << QPoint(warningLefts[i], 48 + 16 * i);
    }
    QTest::newRow("AboutBox Label10") << "AboutBox"
                                      << "Label10" << QPoint(8, 200);
    QTest::newRow("AboutBox Label11") << "AboutBox"
                                      << "Label11" << QPoint(8, 216);
    QTest::newRow("bgrpt Label1") << "bgrpt"
                                  << "Label1" << QPoint(120, 16);
    QTest::newRow("bgrpt Label2") << "bgrpt"
                                  << "Label2" << QPoint(16, 32);
    QTest::newRow("bgrpt Label3") << "bgrpt"
                                  << "Label3" << QPoint(120, 64);
    QTest::newRow("bgrpt Label4") << "bgrpt"
                                  << "Label4" << QPoint(16, 88);
    QTest::newRow("bgrpt Label7") << "bgrpt"
                                  << "Label7" << QPoint(24, 144);
  }
  void LabelPlaces() {
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QPoint, place);
    InfoWindow w = MakeWindow(window);
    auto* child = qobject_cast<QLabel*>(Child(w.widget.get(), label));
    QVERIFY(child != nullptr);
    QCOMPARE(child->pos(), place);
    // The wording is not compared here; a label just may not be blank.
    QVERIFY(!child->text().trimmed().isEmpty());
  }

  void WarningBeginsWithItsWord() {
    tracelon::TAboutBox box;
    QString first = box.Label1()->text();
    QVERIFY(first.startsWith(QStringLiteral("Внимание! ")));
    // The word must be followed by more text, so a label holding the prefix alone fails.
    QVERIFY(first.size() > QStringLiteral("Внимание! ").size());
  }

  void ThanksCarryAnAsterisk() {
    tracelon::Tbgrpt window;
    const QLabel* lines[] = {window.Label4(), window.Label5(), window.Label6(), window.Label7()};
    int marked = 0;
    for (const QLabel* line : lines) {
      QVERIFY(!line->text().trimmed().isEmpty());
      // The limits are the tops of Label4 and Label7 from LabelPlaces_data, so the two labels
      // between them are held to the same block without exact places.
      QVERIFY(line->y() >= 88 && line->y() <= 144);
      if (line->text().startsWith('*')) ++marked;
    }
    // Exactly one line carries the mark, whichever of the four it is.
    QCOMPARE(marked, 1);
  }

  // Every label shows its whole text inside its box, also with a font larger
  // than the program's own.
  void LabelsFitTheirBoxes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("pointSize");  // used when pixelSize is 0
    struct Face {
      const char* family;
      int pixelSize;
      int pointSize;
    };
    // A pixelSize of 0 selects the size in points, which Qt converts with the screen's dpi, so
    // those two faces can come out at different pixel sizes on different screens. Four windows
    // with six faces make 24 rows.
    const Face faces[] = {
        {"Liberation Sans Narrow", 11, 0},
        {"Liberation Sans", 11, 0},
        {"DejaVu Sans", 11, 0},
        {"DejaVu Sans", 14, 0},
        {"DejaVu Sans", 0, 8},
        {"DejaVu Sans", 0, 10},
    };
    for (const char* name : {"hlp", "AboutBox", "AboutA", "bgrpt"}) {
      for (const Face& face : faces) {
        // The size goes into the row tag with its unit, as in "hlp DejaVu Sans 10pt", which keeps
        // the tags of one family apart.
        QString size = face.pixelSize > 0 ? QString("%1px").arg(face.pixelSize)
                                          : QString("%1pt").arg(face.pointSize);
        QTest::newRow(qPrintable(QString("%1 %2 %3").arg(name, face.family, size)))
            << name << face.family << face.pixelSize << face.pointSize;
      }
    }
  }
  void LabelsFitTheirBoxes() {
    QFETCH(QString, window);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, pointSize);
    QFont programFont = QApplication::font();
    QFont face(family);
    if (pixelSize > 0) {
      face.setPixelSize(pixelSize);
    } else {
      face.setPointSize(pointSize);
    }
    // Must come before MakeWindow, so that the window's constructor runs with this font as the
    // application's font.
    QApplication::setFont(face);
    InfoWindow w = MakeWindow(window);
    // Put back before the first check, because a failing QVERIFY returns from the function at once
    // and would leave the changed font to the rows that follow.
    QApplication::setFont(programFont);
    QWidget* bevel = w.widget->findChild<QWidget*>("Bevel1");
    const auto labels = w.widget->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    for (const QLabel* label : labels) {
      if (label->objectName() == "ProgramIcon") continue;
      // In a window with a Bevel1, such as "bgrpt", the text must stay inside that frame,
      // otherwise inside the label's parent. The bevel's rectangle can be compared with
      // label->pos() only while the two have the same parent.
      QRect box = bevel != nullptr ? bevel->geometry() : label->parentWidget()->rect();
      QFontMetrics metrics = label->fontMetrics();
      // The space the text takes as a single line from the label's corner. A text 200 wide and 13
      // high at (16, 32) covers x 16 to 215 and y 32 to 44, which lies within a bevel of QRect(8,
      // 8, 297, 161).
      QRect needed(label->pos(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
      // Both conditions are needed: text can lie within the box and still be cut off by a label
      // that is too narrow.
      QVERIFY2(box.contains(needed) && label->width() >= needed.width(),
               qPrintable(QString("%1 does not fit: %2").arg(label->objectName(), label->text())));
    }
  }
};

// Supplies main() with a QApplication, which has to exist before the first widget. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(InfoWindowsTest)
#include "InfoWindowsTest.moc"
