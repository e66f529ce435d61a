// The main window driven with real key and mouse events, headless, with the
// message boxes replaced by a recorder.
#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <optional>
#include <vector>

#include "ProgramWindowsTest.h"
#include "SeparatorScope.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "cli/CommandLineHost.h"
#include "cli/FieldOptions.h"
#include "gui/QtMessageSink.h"
#include "gui/analysis/Tcor.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/PlotImage.h"
#include "gui/main/Tmain.h"
#include "gui/main/Twaite.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

using tracelon::Field;
using tracelon::MessageKind;
using tracelon::RecordingMessageSink;
using Message = RecordingMessageSink::Message;
using Messages = std::vector<Message>;

// Drives the main window with typed text, clicks, key strokes and menu triggers, then compares its
// labels, its plot unit's pixels and the recorded messages with expected values. Qt Test runs init
// before and cleanup after a test function, and again around a data row, so a row begins on newly
// started windows. Expected pictures are not stored: PlotOf and StartUpAxes draw them on a
// separate plot unit, and the pixel arrays are compared. Functions ending in _data fill a table,
// which the function of the same name reads back by column name through QFETCH. The metatype of
// Messages is what lets such a table carry a list of expected messages.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Messages)

namespace tracelon {
// How QCOMPARE shows a list of messages.
char* toString(const std::vector<RecordingMessageSink::Message>& messages) {
  // QCOMPARE finds this overload by argument-dependent lookup: the vector's element type belongs
  // to tracelon, so the function has to sit in that namespace. The result must come from new[], as
  // qstrdup gives it, because Qt Test releases it with delete[].
  QString text;
  for (const Message& m : messages)
    text += QString("[%1 %2: %3] ")
                .arg(m.errorReport ? "report" : "box")
                .arg(int(m.kind))
                .arg(QString::fromStdString(m.text));
  return qstrdup(text.toUtf8().constData());
}
}  // namespace tracelon

namespace {

// Looks the window up at the moment of the call. A reference kept from before a Restart must not
// be used after it, which is why ctrlXInAFieldEndsTheProgram asks again in its loop.
tracelon::Tmain& Main() { return *tracelon::Windows().main; }

// The mouse moved to `at` inside the widget, as the window delivers it.
void MoveMouse(QWidget* widget, QPointF at) {
  // Both positions are passed, the one in the widget and the one on the screen, and they have to
  // agree. No button is down, so this is a plain hover and not a drag.
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
  // postEvent would need one made with new.
  QCoreApplication::sendEvent(widget, &move);
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
 public:
  // The filter sees events before the widget does. Qt drops it when the counter is destroyed, so a
  // counter on the stack of a test needs no removal.
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  // Counts transitions rather than state: a window shown and hidden again within one command is
  // invisible both before and after, and only this number tells that it appeared.
  int shows = 0;

 protected:
  // Returning false lets the event travel on to the widget; true would swallow it and change the
  // behaviour under test.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

// The picture the draw command makes for these fields (the rest as at
// start-up), drawn without a window on a fresh plot unit after the
// start-up axes.
std::vector<tracelon::Colour> PlotOf(const std::vector<std::pair<Field, QString>>& fields,
                                     uint8_t pixelMode = 1) {
  // The fields not named in the argument keep the defaults of the options, so a caller lists only
  // what it typed into the window. Number texts are written the way the window has them, for
  // example "0,1" with the comma.
  tracelon::FieldOptions options;
  for (const auto& [field, text] : fields) options.SetText(field, text.toStdString());
  // A recorder of its own keeps the messages of this second drawing out of recorder_, whose
  // contents the tests count.
  RecordingMessageSink messages;
  tracelon::CommandLineHost host(options, messages);
  tracelon::PlotUnit unit;
  // The command draws over what is already there, so the unit gets the same axes as the window at
  // start-up. Without them a failed or partial plot could not match the window's picture.
  tracelon::DrawAxes(unit, -10, -5, 10, 5);
  unit.PixelMode = pixelMode;
  try {
    // A failure may leave the command as an exception after part of the curve is drawn. Catching
    // it here allows the partial picture to be compared with what the window shows after the same
    // failure.
    tracelon::DrawCommand(unit, host);
  } catch (const tracelon::Exception&) {
    // passed on by the command: the picture stays as it was left
  }
  // Returned by value, since the plot unit ends with this function.
  return unit.dr.Pixels();
}

// The picture of an empty plot for x from -10 to 10 and y from -5 to 5, the ranges in the fields
// at start-up. Tests compare with it to tell that no curve was drawn.
std::vector<tracelon::Colour> StartUpAxes() {
  tracelon::PlotUnit unit;
  tracelon::DrawAxes(unit, -10, -5, 10, 5);
  return unit.dr.Pixels();
}

// What the widget really paints, in contrast to Picture(), which is what it is meant to paint.
// QImage equality also compares the format, hence the conversion to RGB32.
QImage OnScreen() { return Main().dr()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a private slot; a plain
// private method such as Restart is not run. initTestCase runs once, init and cleanup around a
// test or data row. Because the Q_OBJECT class stands in a .cpp file, the moc output is included
// at the end.
class TmainTest : public tracelon::testing::ProgramWindowsTest {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startUpState();
  void windowAndControls_data();
  void windowAndControls();
  void menus();
  void captionsFitAndControlsDoNotOverlap();
  void plotBoxShowsCanvasPixelForPixel();
  void plotBoxScalesByWholePixels_data();
  void plotBoxScalesByWholePixels();
  void formulaLabels_data();
  void formulaLabels();
  void longFormulaLabelStopsBeforeTheCredit();
  void enterInFormulaFields_data();
  void enterInFormulaFields();
  void shortcutsFromAField_data();
  void shortcutsFromAField();
  void ctrlXInAFieldEndsTheProgram();
  void closingEndsWhateverElseIsOpen();
  void clearKeepsPlotted();
  void popupMenu();
  void drawingModes();
  void mouseReadout_data();
  void mouseReadout();
  void readoutWithScaleZero_data();
  void readoutWithScaleZero();
  void rangeFieldNotANumber_data();
  void rangeFieldNotANumber();
  void drawCommandMessages_data();
  void drawCommandMessages();
  void defaultStepFollowsTheSeparator_data();
  void defaultStepFollowsTheSeparator();
  void coordinateBox();
  void waitWindow();
  void analysisToggle_data();
  void analysisToggle();
  void analysisLabels();
  void readoutIntoTheAnalysisWindow();
  void informationWindowsOpen_data();
  void informationWindowsOpen();
  void savePlotWritesWhatThePlotCommandWrites();
  void savePlotOffersTheNameInTheWorkingDirectory();
  void savePlotAddsPngAndKeepsTheFolder();
  void savePlotReportsAnUnwritablePath();

 private:
  // Gives a test new windows in the middle of its run, in the same way as between two tests.
  void Restart();
};

void TmainTest::initTestCase() { PrepareProgram(); }

void TmainTest::init() { StartWindows(); }

void TmainTest::cleanup() { StopWindows(); }

void TmainTest::Restart() {
  cleanup();
  init();
}

// Fixes the state the other tests build on: empty plot, pixel mode, nothing plotted, analysis
// window hidden. AnalysisHidden is 1 for hidden, so the flag reads the opposite way round from
// visibility.
void TmainTest::startUpState() {
  tracelon::Tmain& m = Main();
  QCOMPARE(m.Unit().dr.Pixels(), StartUpAxes());
  // The plot is 550 by 300 pixels. Across 20 units of x that is 27.5 pixels a unit, and the scale
  // is the whole number 28; the origin column is then 10 * 28 = 280. For y, 300 / 10 = 30 and the
  // origin row is 5 * 30 = 150.
  QCOMPARE(m.Unit().mapping.ScaleX, 28.0);
  QCOMPARE(m.Unit().mapping.OriginX, 280);
  QCOMPARE(m.Unit().mapping.ScaleY, 30.0);
  QCOMPARE(m.Unit().mapping.OriginY, 150);
  QCOMPARE(m.fn()->text(), QString("Функция :"));
  QVERIFY(!m.cord()->isVisible());
  QVERIFY(m.N5()->isChecked());
  QVERIFY(!m.N6()->isChecked());
  QVERIFY(!m.N7()->isChecked());
  QCOMPARE(m.Plotted(), 0);
  QCOMPARE(m.Unit().Plotted, 0);
  QCOMPARE(m.AnalysisHidden(), 1);
  QCOMPARE(m.Unit().PixelMode, 1);
  QCOMPARE(m.Label5()->text(), QString("0"));
  QCOMPARE(m.Label7()->text(), QString("0"));
  QVERIFY(!m.windowIcon().isNull());
  QVERIFY(recorder_.Messages().empty());

  // Only the main window is visible; the others exist.
  const tracelon::ProgramWindows& w = tracelon::Windows();
  // The pointers are checked before the loop below dereferences them; a null one ends the test
  // here instead of crashing it.
  QVERIFY(w.AboutBox && w.bgrpt && w.hlp && w.cor && w.waite && w.AboutA && w.Fav);
  for (QWidget* other : std::initializer_list<QWidget*>{w.AboutBox, w.bgrpt, w.hlp, w.cor, w.waite,
                                                        w.AboutA, w.Fav}) {
    // The object name goes into the message because the loop handles seven windows and the line
    // number alone would not tell which one failed.
    QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
    // The program's icon on every window.
    QCOMPARE(other->windowIcon().cacheKey(), m.windowIcon().cacheKey());
  }
  QCOMPARE(m.windowIcon().availableSizes().value(0), QSize(256, 256));
}

// A place is relative to the control's parent, as QWidget::geometry gives it, so fields inside a
// group box count from the corner of that box. Name and text are what windowAndControls looks the
// control up by and compares. A control without any caption has the empty text.
void TmainTest::windowAndControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  // Takes the name once and uses it both as the row's title and as the object name to look for, so
  // a failing row names its control.
  auto row = [](const char* name, QRect place, const char* text) {
    QTest::newRow(name) << QString(name) << place << QString(text);
  };
  row("dr", {8, 24, 550, 300}, "");
  row("cord", {472, 32, 81, 41}, "Координаты");
  row("GroupBox2", {8, 336, 305, 81}, "График");
  row("xme", {48, 20, 41, 19}, "-10");
  row("xmae", {48, 44, 41, 19}, "10");
  row("yme", {136, 20, 49, 19}, "-5");
  row("ymae", {136, 44, 49, 19}, "5");
  // The step is expected with a comma, so this row also depends on the decimal separator in force
  // while the windows are made.
  row("stepe", {232, 32, 65, 19}, "0,001");
  row("GroupBox1", {320, 336, 238, 81}, "Функция");
  row("fni", {48, 24, 153, 19}, "");
  row("fni1", {48, 48, 153, 19}, "");
  row("SpeedButton1", {208, 23, 19, 19}, ">");
  row("Help", {208, 50, 19, 19}, "?");
  row("Button3", {80, 424, 75, 25}, "Анализ");
  row("Button2", {160, 424, 75, 25}, "Очистить");
  row("draw", {240, 424, 75, 25}, "Начертить");
  row("Button1", {480, 424, 75, 25}, "Выход");
  row("Label17", {456, 0, 98, 13}, "Проект Tracelon");
  row("Bevel3", {0, 16, 561, 2}, "");
  row("Bevel4", {0, 328, 561, 2}, "");
  // Labels as wide as their text needs (width -1): place and caption. Х in
  // "От Х" and "До Х" is the Cyrillic letter, Y in "От Y" and "До Y" the Latin.
  row("fn", {0, 0, -1, 13}, "Функция :");
  row("Label8", {8, 12, -1, 13}, "X:");
  row("Label5", {24, 12, -1, 13}, "0");
  row("Label9", {8, 24, -1, 13}, "Y:");
  row("Label7", {24, 24, -1, 13}, "0");
  row("Label1", {16, 24, -1, 13}, "От Х");
  row("Label2", {16, 46, -1, 13}, "До Х");
  row("Label3", {104, 24, -1, 13}, "От Y");
  row("Label4", {104, 46, -1, 13}, "До Y");
  row("Label14", {200, 35, -1, 13}, "Шаг");
  row("Label10", {8, 27, -1, 13}, "1)");
  row("Label6", {24, 26, -1, 13}, "F(x)=");
  row("Label11", {8, 49, -1, 13}, "2)");
  row("Label12", {24, 49, -1, 13}, "F(x)=");
}

// Runs once for a row, so the checks on the window itself are repeated with the individual
// controls. Equal minimum and maximum sizes mean that the user cannot resize the window, which the
// fixed places rely on.
void TmainTest::windowAndControls() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  QCOMPARE(Main().windowTitle(), QString("Tracelon   v.1.8"));
  QCOMPARE(Main().centralWidget()->size(), QSize(564, 453));
  QCOMPARE(Main().minimumSize(), Main().maximumSize());

  auto* control = Main().findChild<QWidget*>(name);
  // findChild gives null for an unknown name; the check stops the row before the pointer is used.
  QVERIFY(control);
  // A negative width marks a label sized by its text. Its width depends on the font, so only the
  // top left corner is compared.
  if (place.width() < 0) {
    QCOMPARE(control->pos(), place.topLeft());
  } else {
    QCOMPARE(control->geometry(), place);
  }
  QString shown;
  // The casts give null for other classes, so the text comes from whichever kind of control this
  // is. A control of none of these kinds leaves the string empty, which is what the rows for the
  // plot box and the bevels expect.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
  if (auto* group = qobject_cast<QGroupBox*>(control)) shown = group->title();
  QCOMPARE(shown, text);
}

void TmainTest::menus() {
  tracelon::Tmain& m = Main();
  QStringList titles;
  for (QAction* top : m.mainmn()->actions()) titles << top->text();
  QCOMPARE(titles, QStringList({"Файл", "Функция", "Сервис", "Настройки", "Помощь"}));

  // Joins caption and shortcut with a bar, so one comparison covers captions, shortcuts, order and
  // number of the items. An item without a shortcut ends in the bare bar, as in "Отрезки|".
  auto items = [](QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions()) list << a->text() + "|" + a->shortcut().toString();
    return list;
  };
  QCOMPARE(items(m.File1()), QStringList({"Сохранить график…|Ctrl+S", "Сохранить отчёт…|",
                                          "Печать…|Ctrl+P", "Выход|Ctrl+X"}));
  QCOMPARE(items(m.Function1()), QStringList({"Начертить|Ctrl+D", "Окно анализа|"}));
  QCOMPARE(items(m.N8()), QStringList({"Избранное|"}));
  QCOMPARE(items(m.N3()), QStringList({"Прорисовка|"}));
  QCOMPARE(items(m.N4()), QStringList({"Пиксельная|", "Отрезки|"}));
  QCOMPARE(items(m.Help1()), QStringList({"Помогите !|Ctrl+H", "О программе|", "Ошибки|"}));
  QCOMPARE(items(m.drpup()), QStringList({"Перерисовать|", "Очистить|"}));
  QVERIFY(m.N7()->isCheckable());
  // The two drawing modes must share one exclusive group; this is what makes choosing one take the
  // check mark off the other. The null check comes first, as two actions without a group would
  // also compare equal.
  QVERIFY(m.N5()->actionGroup() && m.N5()->actionGroup() == m.N6()->actionGroup());
  QVERIFY(m.N5()->actionGroup()->isExclusive());
  QCOMPARE(m.SpeedButton1()->toolTip(),
           QString("Позволяет быстро вставить формулу, введённую ранее."));
  QCOMPARE(m.Help()->toolTip(), QString("Ввод функции"));
  QCOMPARE(m.dr()->cursor().shape(), Qt::CrossCursor);

  // The analysis item's check mark flips on every choice.
  m.N7()->trigger();
  QVERIFY(m.N7()->isChecked());
  m.N7()->trigger();
  QVERIFY(!m.N7()->isChecked());
}

void TmainTest::captionsFitAndControlsDoNotOverlap() {
  // Every caption inside its control, in the window's font.
  const QList<QWidget*> all = Main().centralWidget()->findChildren<QWidget*>();
  // The list holds nested children too, so labels inside the group boxes are measured as well.
  // Widgets that are not labels, push buttons or group boxes have no caption rule here and are
  // skipped.
  for (QWidget* w : all) {
    const QFontMetrics metrics(w->font());
    QString text;
    int room = w->width();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      QVERIFY2(metrics.height() <= w->height(), qPrintable(w->objectName()));
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      text = button->text();
      room -= 8;  // the button's bevel
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
      room -= 16;  // the frame's corner on either side of the title
    } else {
      continue;
    }
    // horizontalAdvance is the width of the text in the widget's own font, so a longer caption or
    // another font fails here and names the control and its text.
    QVERIFY2(metrics.horizontalAdvance(text) <= room, qPrintable(w->objectName() + ": " + text));
  }
  // No two controls of one parent overlap, but for the coordinate box that
  // lies over the plot box's corner.
  for (QWidget* a : all) {
    for (QWidget* b : all) {
      // Comparing the pointers lets a pair through in one order only and skips a widget paired
      // with itself. Geometries of widgets with different parents have different origins and
      // cannot be compared. Separate windows lie over their parent by nature.
      if (a >= b || a->parentWidget() != b->parentWidget() || a->isWindow()) continue;
      // A set ignores the order, so the exception holds whichever of the two comes first in
      // memory.
      const QSet<QString> pair{a->objectName(), b->objectName()};
      if (pair == QSet<QString>{"cord", "dr"}) continue;
      QVERIFY2(!a->geometry().intersects(b->geometry()),
               qPrintable(a->objectName() + " overlaps " + b->objectName()));
    }
  }
}

// Checks two links of the chain: the widget paints its Picture unchanged, and the Picture carries
// the plot unit's pixels in the right colours. The first comparison covers the axes alone, the
// second a plotted curve.
void TmainTest::plotBoxShowsCanvasPixelForPixel() {
  QCOMPARE(Main().dr()->size(), QSize(550, 300));
  QCOMPARE(OnScreen(), Main().dr()->Picture());
  Type(Main().fni(), "sin(x)*3");
  Main().drawClick();
  QCOMPARE(OnScreen(), Main().dr()->Picture());
  const QImage picture = Main().dr()->Picture();
  const auto& pixels = Main().Unit().dr.Pixels();
  // Samples every seventh row and every third column, which keeps the number of comparisons small.
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 550; x += 3) {
      // The pixels are stored row by row, 550 to a row, so the pixel (3, 7) has the index 7 * 550
      // + 3 = 3853. A colour holds red in its lowest byte, then green, then blue, the reverse of
      // the order in QRgb.
      tracelon::Colour c = pixels[y * 550 + x];
      QCOMPARE(picture.pixel(x, y), qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
}

void TmainTest::plotBoxScalesByWholePixels_data() {
  QTest::addColumn<int>("ratio");
  QTest::newRow("2") << 2;
  QTest::newRow("3") << 3;
}

void TmainTest::plotBoxScalesByWholePixels() {
  // On a screen with `ratio` device pixels per pixel every plot pixel becomes
  // a ratio x ratio square of its own colour, nothing blended.
  QFETCH(int, ratio);
  Type(Main().fni(), "sin(x*3)*4");
  Main().N6()->trigger();
  Main().drawClick();
  // The image has ratio times the pixels in both directions, and the device pixel ratio tells the
  // painter so. The widget still paints 550 by 300 logical pixels, as on a high-density screen.
  QImage device(550 * ratio, 300 * ratio, QImage::Format_RGB32);
  device.setDevicePixelRatio(ratio);
  // A ground unlike the plot makes a device pixel the widget failed to paint show up as a
  // difference.
  device.fill(Qt::green);
  Main().dr()->render(&device);
  const QImage picture = Main().dr()->Picture();
  for (int y = 0; y < 300 * ratio; ++y)
    for (int x = 0; x < 550 * ratio; ++x)
      if (device.pixel(x, y) != picture.pixel(x / ratio, y / ratio))
        QFAIL(qPrintable(QString("device pixel %1,%2").arg(x).arg(y)));
}

// The label starts in Russian with "Функция :", keeps that prefix when F1 is typed and changes to
// "Function :" when F2 is. The plus sign stands between the two formulas even when one is empty:
// with only F2 typed the label reads "Function : +cos(x)".
void TmainTest::formulaLabels_data() {
  QTest::addColumn<QString>("first");   // typed into fni, then
  QTest::addColumn<QString>("second");  // typed into fni1
  QTest::addColumn<QString>("afterFirst");
  QTest::addColumn<QString>("afterSecond");
  QTest::newRow("x then 1") << "x"
                            << "1"
                            << "Функция : x+"
                            << "Function : x+1";
  QTest::newRow("blanks kept") << " sin x "
                               << " "
                               << "Функция :  sin x +"
                               << "Function :  sin x + ";
  QTest::newRow("F2 only") << ""
                           << "cos(x)"
                           << "Функция :"
                           << "Function : +cos(x)";
}

void TmainTest::formulaLabels() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, afterFirst);
  QFETCH(QString, afterSecond);
  tracelon::Tmain& m = Main();
  // Set by hand so that a reset can be seen. Typing has to bring it back to 0, and it was 0 at the
  // start anyway.
  m.Unit().Plotted = 1;
  // With an empty first text nothing is typed, so no edit takes place: the label keeps its
  // start-up text and the flag stays 1.
  if (!first.isEmpty()) Type(m.fni(), first);
  QCOMPARE(m.fn()->text(), afterFirst);
  QCOMPARE(m.Plotted(), first.isEmpty() ? 1 : 0);
  m.Unit().Plotted = 1;
  Type(m.fni1(), second);
  QCOMPARE(m.fn()->text(), afterSecond);
  QCOMPARE(m.Plotted(), 0);
  QVERIFY(m.fn()->width() >= m.fn()->sizeHint().width());

  // A field set to its own text changes nothing.
  m.Unit().Plotted = 1;
  // QLineEdit announces a change only if the text differs. Setting the same text must therefore
  // leave the label and the plotted flag alone.
  m.fni()->setText(m.fni()->text());
  QCOMPARE(m.fn()->text(), afterSecond);
  QCOMPARE(m.Plotted(), 1);
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::longFormulaLabelStopsBeforeTheCredit() {
  tracelon::Tmain& m = Main();
  const QString formula = QStringLiteral("sin(x)*cos(x)+exp(x/10)-ln(x*x+1)*arctg(x)").repeated(4);
  // The formula repeated four times is 168 characters long, far more than fits between the left
  // edge and the credit label at x = 456.
  Type(m.fni(), formula);
  Type(m.fni1(), QStringLiteral("2*x"));
  const QString whole = QStringLiteral("Function : ") + formula + QStringLiteral("+2*x");
  QCOMPARE(m.fn()->text(), whole);  // the text stays whole for whoever reads it
  // The shortening concerns only what is painted. text() still gives the whole formula, while
  // ShownText() ends in the ellipsis, U+2026.
  QVERIFY(m.fn()->IsElided());
  QVERIFY(m.fn()->ShownText().endsWith(QChar(0x2026)));
  QVERIFY(m.fn()->geometry().right() < m.Label17()->geometry().left());
  QVERIFY(!m.fn()->geometry().intersects(m.Label17()->geometry()));
  // A tool tip normally needs the mouse to rest for a while; the help event sent directly asks for
  // it at once. It has to show the whole text, since the label itself no longer does.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), m.fn()->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(m.fn(), &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), whole);
  // The tool tip belongs to the application, not to this window, so it is put away before the test
  // goes on.
  QToolTip::hideText();

  // A short text again is drawn whole, as wide as it needs.
  Type(m.fni(), QStringLiteral("x"));
  QVERIFY(!m.fn()->IsElided());
  QCOMPARE(m.fn()->width(), m.fn()->sizeHint().width());
}

// Return and the keypad's Enter are two different key codes in Qt, so both are tried. Only F1
// plots on them; F2 and the step field let them pass without effect.
void TmainTest::enterInFormulaFields_data() {
  QTest::addColumn<QString>("fieldName");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("plots");
  QTest::newRow("Enter in F1") << "fni" << int(Qt::Key_Return) << true;
  QTest::newRow("keypad Enter in F1") << "fni" << int(Qt::Key_Enter) << true;
  QTest::newRow("Enter in F2") << "fni1" << int(Qt::Key_Return) << false;
  QTest::newRow("keypad Enter in F2") << "fni1" << int(Qt::Key_Enter) << false;
  QTest::newRow("Enter in the step") << "stepe" << int(Qt::Key_Return) << false;
}

void TmainTest::enterInFormulaFields() {
  QFETCH(QString, fieldName);
  QFETCH(int, key);
  QFETCH(bool, plots);
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  Type(m.fni1(), "-x");
  auto* field = m.findChild<QLineEdit*>(fieldName);
  QVERIFY(field);
  field->setFocus();
  QTest::keyClick(field, Qt::Key(key));
  QCOMPARE(m.Plotted(), plots ? 1 : 0);
  // The comparison is made first and its result held against the flag, so one line serves the rows
  // that plot and those that do not. The next check is its counterpart: without a plot the picture
  // is still the bare axes.
  QCOMPARE(m.Unit().dr.Pixels() == PlotOf({{Field::fni, "x"}, {Field::fni1, "-x"}}), plots);
  QCOMPARE(m.Unit().dr.Pixels() == StartUpAxes(), !plots);
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::shortcutsFromAField_data() {
  QTest::addColumn<QString>("fieldName");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("plots");
  QTest::addColumn<bool>("informs");
  // Two rows for each of the four fields, eight in all. addRow builds the title from the field's
  // name, as titles should differ to be told apart in a report.
  for (const char* field : {"fni", "fni1", "xme", "stepe"}) {
    QTest::addRow("Ctrl+D in %s", field) << field << int(Qt::Key_D) << true << false;
    QTest::addRow("Ctrl+H in %s", field) << field << int(Qt::Key_H) << false << true;
  }
}

// A line edit gets the key while it has the focus, so this checks that the menu shortcut wins
// there and the field's text stays as it was. Ctrl+D must plot without a message, Ctrl+H must show
// one information box without plotting.
void TmainTest::shortcutsFromAField() {
  QFETCH(QString, fieldName);
  QFETCH(int, key);
  QFETCH(bool, plots);
  QFETCH(bool, informs);
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x*x");
  auto* field = m.findChild<QLineEdit*>(fieldName);
  field->setFocus();
  const QString before = field->text();
  QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(field->text(), before);
  QCOMPARE(m.Plotted(), plots ? 1 : 0);
  QCOMPARE(m.Unit().dr.Pixels() == PlotOf({{Field::fni, "x*x"}}), plots);
  if (informs) {
    QCOMPARE(recorder_.Messages().size(), 1u);
    QCOMPARE(recorder_.Messages()[0].kind, MessageKind::Information);
    QVERIFY(!recorder_.Messages()[0].errorReport);
    QVERIFY(recorder_.Messages()[0].text.size() > 40);
  } else {
    QVERIFY(recorder_.Messages().empty());
  }
}

// Ctrl+X is also the usual key for cutting text. With the whole text selected, a cut would empty
// the field and put "12345" on the clipboard; both are checked to show that the key closed the
// window and did nothing else.
void TmainTest::ctrlXInAFieldEndsTheProgram() {
  for (const char* name : {"fni", "fni1", "xme", "stepe"}) {
    tracelon::Tmain& m = Main();
    auto* field = m.findChild<QLineEdit*>(name);
    Type(field, "12345");
    field->selectAll();
    QApplication::clipboard()->setText("unchanged");
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QVERIFY2(!m.isVisible(), name);
    QCOMPARE(field->text(), QString("12345"));
    QCOMPARE(QApplication::clipboard()->text(), QString("unchanged"));
    // The window is closed now, so the next field needs a new one. The loop fetches window and
    // field again for the same reason.
    Restart();
  }
}

void TmainTest::closingEndsWhateverElseIsOpen() {
  // The program ends with the main window even while another window is open:
  // a running message loop returns.
  tracelon::Windows().hlp->ShowWindow();
  // The click has to come from inside the message loop: a zero timer fires once exec() below is
  // running. Clicking before would close the window with no loop there to end.
  QTimer::singleShot(0, [] { QTest::mouseClick(Main().Button1(), Qt::LeftButton); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  bool timedOut = false;
  // If the loop did not end, the test would hang. After ten seconds the watchdog ends it with code
  // 1 and the flag turns the hang into a failure.
  connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(1);
  });
  watchdog.start(10000);
  const int code = QCoreApplication::exec();
  QVERIFY(!timedOut);
  // Code 0 shows that the loop ended in the ordinary way. The help window is still open, so the
  // program cannot be relying on the last window being closed.
  QCOMPARE(code, 0);
  QVERIFY(!Main().isVisible());
}

// Clearing redraws the axes from the range fields and wipes the curve, yet leaves Plotted at 1.
// Anything that reads the flag must not take it to mean that a curve is on the screen.
void TmainTest::clearKeepsPlotted() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  QTest::mouseClick(m.draw(), Qt::LeftButton);
  QCOMPARE(m.Plotted(), 1);
  QVERIFY(m.Unit().dr.Pixels() != StartUpAxes());

  Type(m.xme(), "-20");
  QCOMPARE(m.Unit().mapping.ScaleX, 28.0);  // a range edit alone redraws nothing
  QTest::mouseClick(m.Button2(), Qt::LeftButton);
  QCOMPARE(m.Plotted(), 1);
  // The expected axes use the new left edge, -20 to 10, so the test also shows that clearing reads
  // the fields afresh and updates the mapping along with the picture.
  tracelon::PlotUnit expected;
  tracelon::DrawAxes(expected, -20, -5, 10, 5);
  QCOMPARE(m.Unit().dr.Pixels(), expected.dr.Pixels());
  QCOMPARE(m.Unit().mapping.ScaleX, expected.mapping.ScaleX);
  QCOMPARE(m.Unit().mapping.OriginX, expected.mapping.OriginX);
  QCOMPARE(OnScreen(), m.dr()->Picture());
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::popupMenu() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  QTest::mouseClick(m.dr(), Qt::RightButton, {}, QPoint(100, 100));
  // The simulated right click sends only press and release. The context menu event, which the
  // window system adds in real use, has to be sent separately.
  QContextMenuEvent rightButton(QContextMenuEvent::Mouse, QPoint(100, 100),
                                m.dr()->mapToGlobal(QPoint(100, 100)));
  QCoreApplication::sendEvent(m.dr(), &rightButton);
  QVERIFY(m.drpup()->isVisible());
  m.drpup()->hide();
  // The two menu items are triggered directly: the first plots, the second clears. As with the
  // clear button, the second leaves Plotted at 1 while the picture is back to the axes.
  m.N1()->trigger();
  QCOMPARE(m.Plotted(), 1);
  QCOMPARE(m.Unit().dr.Pixels(), PlotOf({{Field::fni, "x"}}));
  m.N2()->trigger();
  QCOMPARE(m.Plotted(), 1);
  QCOMPARE(m.Unit().dr.Pixels(), StartUpAxes());
  QVERIFY(!m.cord()->isVisible());  // the right button is no click
}

void TmainTest::drawingModes() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x*x");
  Type(m.stepe(), "0,1");
  const auto pixels = PlotOf({{Field::fni, "x*x"}, {Field::stepe, "0,1"}}, 1);
  const auto segments = PlotOf({{Field::fni, "x*x"}, {Field::stepe, "0,1"}}, 0);
  // Guards the test itself: if both modes gave the same picture, the comparisons below would hold
  // whichever mode was used.
  QVERIFY(pixels != segments);

  m.drawClick();
  QCOMPARE(m.Unit().dr.Pixels(), pixels);
  m.N6()->trigger();
  // PixelMode is 1 for single pixels and 0 for segments. The menu items only set this number; the
  // picture changes with the next plot.
  QCOMPARE(m.Unit().PixelMode, 0);
  QVERIFY(m.N6()->isChecked() && !m.N5()->isChecked());
  QCOMPARE(m.Unit().dr.Pixels(), pixels);  // the mode applies from the next plot on
  m.drawClick();
  QCOMPARE(m.Unit().dr.Pixels(), segments);
  m.N5()->trigger();
  QCOMPARE(m.Unit().PixelMode, 1);
  QVERIFY(m.N5()->isChecked() && !m.N6()->isChecked());
  m.drawClick();
  QCOMPARE(m.Unit().dr.Pixels(), pixels);
  QCOMPARE(m.Plotted(), 1);
}

// The readout is x = (column - 280) / 28 and y = (150 - row) / 30, to two decimals. Column 549
// gives 269 / 28 = 9.607, shown as 9,61; row 299 gives -149 / 30 = -4.967, shown as -4,97. Rows
// count downwards, so y falls as the row grows.
void TmainTest::mouseReadout_data() {
  QTest::addColumn<char>("separator");
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<QString>("x");
  QTest::addColumn<QString>("y");
  QTest::newRow("upper left") << ',' << QPointF(0, 0) << "-10"
                              << "5";
  QTest::newRow("origin") << ',' << QPointF(280, 150) << "0"
                          << "0";
  QTest::newRow("lower right") << ',' << QPointF(549, 299) << "9,61"
                               << "-4,97";
  QTest::newRow("lower right, point") << '.' << QPointF(549, 299) << "9.61"
                                      << "-4.97";
  // On a high-density screen the pointer lies between device pixels.
  QTest::newRow("lower right, between device pixels") << ',' << QPointF(549.5, 299.75) << "9,61"
                                                      << "-4,97";
  QTest::newRow("a third") << ',' << QPointF(290, 140) << "0,36"
                           << "0,33";
}

void TmainTest::mouseReadout() {
  QFETCH(char, separator);
  QFETCH(QPointF, at);
  QFETCH(QString, x);
  QFETCH(QString, y);
  // In force while the mouse moves, after the windows were made, so the point row shows that the
  // readout takes the separator of the moment and not the one from start-up.
  const tracelon::SeparatorScope local(separator);
  tracelon::Tmain& m = Main();
  MoveMouse(m.dr(), at);
  QTRY_COMPARE(m.Label5()->text(), x);
  QCOMPARE(m.Label7()->text(), y);
  QVERIFY(!m.cord()->isVisible());  // written all the same
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::readoutWithScaleZero_data() {
  QTest::addColumn<QString>("fieldName");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QString>("report");
  // A range 1100 units wide or more gives the scale 0 and the origin 0.
  QTest::newRow("x, off the origin")
      << "x"
      << "-600"
      << "600" << QPoint(10, 10) << "Floating point division by zero.";
  QTest::newRow("x, on the origin column")
      << "x"
      << "-600"
      << "600" << QPoint(0, 10) << "Invalid floating point operation.";
  QTest::newRow("y only") << "y"
                          << "-300"
                          << "300" << QPoint(10, 10) << "Floating point division by zero.";
}

// A range too wide for the plot leaves a whole-number scale of 0: 550 pixels over 1200 units are
// 0.46 a unit, and 300 over 600 are 0.5. The mouse then cannot be turned into coordinates, and the
// program has to survive a failure on every move.
void TmainTest::readoutWithScaleZero() {
  QFETCH(QString, fieldName);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QPoint, at);
  QFETCH(QString, report);
  tracelon::Tmain& m = Main();
  // Puts known values into the readout before it breaks: (300 - 280) / 28 = 0.714, shown as 0,71.
  // The start-up text "0" would be a weaker proof that the labels keep their last values.
  MoveMouse(m.dr(), QPoint(300, 100));
  QTRY_COMPARE(m.Label5()->text(), QString("0,71"));
  const QString x0 = m.Label5()->text();
  const QString y0 = m.Label7()->text();

  Type(fieldName == "x" ? m.xme() : m.yme(), from);
  Type(fieldName == "x" ? m.xmae() : m.ymae(), to);
  // Clearing is what takes the new range into the mapping; the typing above does not.
  m.N2()->trigger();
  QCOMPARE(fieldName == "x" ? m.Unit().mapping.ScaleX : m.Unit().mapping.ScaleY, 0.0);
  recorder_.Clear();

  // The failure is reported once a picture: further moves show nothing.
  MoveMouse(m.dr(), at);
  QTRY_COMPARE(recorder_.Messages().size(), 1u);
  MoveMouse(m.dr(), at + QPoint(0, 1));
  MoveMouse(m.dr(), at + QPoint(1, 2));
  // Gives a late second message time to arrive, as a count taken at once could miss it.
  QTest::qWait(20);
  QCOMPARE(recorder_.Messages().size(), 1u);
  QCOMPARE(recorder_.Messages()[0], RecordingMessageSink::Report(report.toStdString()));
  // Both labels stay, also in the row where only the y scale is 0. A failure in one coordinate
  // therefore does not leave a new x beside an old y.
  QCOMPARE(m.Label5()->text(), x0);
  QCOMPARE(m.Label7()->text(), y0);
  QVERIFY(m.isVisible());  // the program goes on

  // The next picture reports it again.
  m.N2()->trigger();
  MoveMouse(m.dr(), at + QPoint(0, 3));
  QTRY_COMPARE(recorder_.Messages().size(), 2u);
  QCOMPARE(recorder_.Messages()[1], RecordingMessageSink::Report(report.toStdString()));
}

// Two failures with different reports: text that is no number is quoted in the message, while
// -1E400 is well formed but beyond a double, whose largest value is about 1.8E308.
void TmainTest::rangeFieldNotANumber_data() {
  QTest::addColumn<QString>("fieldName");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("report");
  for (const char* name : {"xme", "xmae", "yme", "ymae"})
    QTest::newRow(name) << name << "1a"
                        << "'1a' is not a valid floating point value.";
  QTest::newRow("beyond the double range") << "xme"
                                           << "-1E400"
                                           << "Floating point overflow.";
}

void TmainTest::rangeFieldNotANumber() {
  QFETCH(QString, fieldName);
  QFETCH(QString, text);
  QFETCH(QString, report);
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  m.drawClick();
  // auto without a reference makes copies here and in the next line. A reference would follow the
  // unit, and the later comparisons would hold the unit against itself.
  const auto before = m.Unit().dr.Pixels();
  const auto mapping = m.Unit().mapping;
  Type(m.findChild<QLineEdit*>(fieldName), text);
  // Leaves only what the following click reports, so the whole list can be compared.
  recorder_.Clear();

  QTest::mouseClick(m.Button2(), Qt::LeftButton);
  QCOMPARE(recorder_.Messages(), Messages({RecordingMessageSink::Report(report.toStdString())}));
  // The range has to be read before anything is wiped or any part of the mapping is changed. The
  // curve, the origin and the scale are all still those of the last good plot.
  QCOMPARE(m.Unit().dr.Pixels(), before);
  QCOMPARE(m.Unit().mapping.OriginX, mapping.OriginX);
  QCOMPARE(m.Unit().mapping.ScaleY, mapping.ScaleY);
  QCOMPARE(m.Plotted(), 1);

  // The draw command passes the same failure on; the picture stays as well.
  recorder_.Clear();
  QTest::mouseClick(m.draw(), Qt::LeftButton);
  QCOMPARE(recorder_.Messages(), Messages({RecordingMessageSink::Report(report.toStdString())}));
  QCOMPARE(m.Unit().dr.Pixels(), before);
  QCOMPARE(m.Plotted(), 1);
  // The wait window must be gone even though the command ended in a failure.
  QVERIFY(!tracelon::Windows().waite->isVisible());
}

// A failure ends in one of two ways. Where the command shows its own box and stops, plotted is 0.
// Where the failure is passed on, a report follows and plotted is 1, as after a good plot. The
// overflow row has both, the box first and the report after it, and the order counts in the
// comparison.
void TmainTest::drawCommandMessages_data() {
  QTest::addColumn<QString>("f1");
  QTest::addColumn<QString>("f2");
  QTest::addColumn<QString>("step");
  QTest::addColumn<Messages>("expected");
  QTest::addColumn<int>("plotted");
  auto error = [](const char* text) { return RecordingMessageSink::Box(MessageKind::Error, text); };
  // The step 1 brings x exactly onto 0.
  QTest::newRow("division by zero")
      << "lg(x)"
      << ""
      << "1" << Messages{error("Произошла математическая ошибка. Деление на ноль. Код 001.")} << 0;
  // 10^18 times the scale 30 has no row within 64 bits.
  QTest::newRow("invalid operation in F2")
      << "x"
      << "10^18"
      << "0,001"
      << Messages{error("Произошла математическая ошибка. Инструкция с недопустимыми "
                        "аргументами. Код 003.")}
      << 0;
  // An empty F1 is refused, yet an empty F2 is allowed, as the division row shows. F2 made of
  // blanks is not taken as empty and is refused like bad input.
  QTest::newRow("empty F1") << ""
                            << "x"
                            << "0,001"
                            << Messages{error("Проверьте правильность ввода исходных данных.")}
                            << 0;
  QTest::newRow("blank F2") << "x"
                            << "   "
                            << "0,001"
                            << Messages{error("Проверьте правильность ввода исходных данных.")}
                            << 0;
  QTest::newRow("overflow passed on")
      << "exp(100000)"
      << ""
      << "0,001"
      << Messages{error("Произошла неопознаная ошибка. Код 1021."),
                  RecordingMessageSink::Report("Floating point overflow.")}
      << 1;
  QTest::newRow("step not a number")
      << "x"
      << ""
      << "abc"
      << Messages{RecordingMessageSink::Report("'abc' is not a valid floating point value.")} << 1;
  QTest::newRow("step of zero refused")
      << "x"
      << ""
      << "0" << Messages{RecordingMessageSink::Box(MessageKind::Warning, tracelon::StepRefusedText)}
      << 0;
  QTest::newRow("no failure") << "x"
                              << "x*x"
                              << "0,01" << Messages{} << 1;
}

void TmainTest::drawCommandMessages() {
  QFETCH(QString, f1);
  QFETCH(QString, f2);
  QFETCH(QString, step);
  QFETCH(Messages, expected);
  QFETCH(int, plotted);
  tracelon::Tmain& m = Main();
  Type(m.fni(), f1);
  Type(m.fni1(), f2);
  Type(m.stepe(), step);
  // Installed after the typing and before the click, so it counts what the draw command alone
  // does.
  ShowCounter waits(tracelon::Windows().waite);
  QTest::mouseClick(m.draw(), Qt::LeftButton);
  QCOMPARE(recorder_.Messages(), expected);
  QCOMPARE(m.Plotted(), plotted);
  // Also holds for the rows that fail or refuse the step: the wait window comes up once and is
  // closed again on every way out of the command.
  QCOMPARE(waits.shows, 1);
  QVERIFY(!tracelon::Windows().waite->isVisible());
  // The picture left by a failure is part of the expected result. PlotOf runs the same command
  // with the same texts and stops at the same point, so a half-drawn curve has to match pixel for
  // pixel.
  QCOMPARE(m.Unit().dr.Pixels(),
           PlotOf({{Field::fni, f1}, {Field::fni1, f2}, {Field::stepe, step}}));
  QCOMPARE(OnScreen(), m.dr()->Picture());
  QVERIFY(m.isVisible());
}

// The default step is a text, and with the wrong separator it would not read as a number. The very
// first plot would then fail without the user having touched the field.
void TmainTest::defaultStepFollowsTheSeparator_data() {
  QTest::addColumn<char>("separator");
  QTest::addColumn<QString>("step");
  QTest::newRow("comma") << ',' << "0,001";
  QTest::newRow("point") << '.' << "0.001";
}

void TmainTest::defaultStepFollowsTheSeparator() {
  QFETCH(char, separator);
  QFETCH(QString, step);
  // The step's text is already there when the windows have been made, so the separator has to be
  // set between taking the old windows down and calling CreateWindows. Setting it on the running
  // window would come too late.
  cleanup();
  separator_.emplace(separator);
  tracelon::CreateWindows();
  Main().show();
  QCOMPARE(Main().stepe()->text(), step);
  // The first plot works out of the box.
  Type(Main().fni(), "x");
  QTest::keyClick(Main().fni(), Qt::Key_Return);
  QVERIFY(recorder_.Messages().empty());
  QCOMPARE(Main().Plotted(), 1);
  QCOMPARE(Main().Unit().dr.Pixels(), PlotOf({{Field::fni, "x"}, {Field::stepe, step}}));
}

void TmainTest::waitWindow() {
  tracelon::Twaite& waite = *tracelon::Windows().waite;
  QCOMPARE(waite.windowTitle(), QString("Пожалуйста подождите..."));
  const Qt::WindowFlags flags = waite.windowFlags();
  // The window type is a group of overlapping bits, so it has to be masked out and compared as a
  // whole; testing the bits of Tool alone would also accept other types that contain them.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
  QVERIFY(flags & Qt::WindowTitleHint);
  // The window offers the user no way to close, shrink or enlarge it; it goes away through
  // CloseWaiting.
  for (Qt::WindowType none : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                              Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
    QVERIFY(!(flags & none));
  QVERIFY(waite.findChildren<QWidget*>().isEmpty());  // no controls

  waite.ShowWaiting();
  QVERIFY(waite.isVisible());
  // The frame geometry includes the title bar, so these are the outer measures of the window.
  QCOMPARE(waite.frameGeometry().size(), QSize(281, 37));
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Two pixels are allowed for rounding: with an odd width or height, such as 281 and 37, the
  // centre does not fall on a whole pixel.
  QVERIFY((waite.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
  waite.CloseWaiting();
  QVERIFY(!waite.isVisible());
}

// A click on the plot only ever shows the box, it does not toggle it: the second click leaves it
// visible. It is hidden by a click on the box itself. The points (50, 200) and (60, 200) lie well
// away from the box in the upper right corner.
void TmainTest::coordinateBox() {
  tracelon::Tmain& m = Main();
  QTest::mouseClick(m.dr(), Qt::LeftButton, {}, QPoint(50, 200));
  QVERIFY(m.cord()->isVisible());
  QTest::mouseClick(m.dr(), Qt::LeftButton, {}, QPoint(60, 200));
  QVERIFY(m.cord()->isVisible());
  QTest::mouseClick(m.cord(), Qt::LeftButton, {}, QPoint(40, 5));
  QVERIFY(!m.cord()->isVisible());
  QCOMPARE(m.Plotted(), 0);
}

// Three states are tracked that may part company. The check mark flips whenever the menu item is
// chosen, so opening by the button first leaves it reversed: the item then hides the window and
// gets checked. Closing the window by itself leaves AnalysisHidden at 0, so the next choice of the
// item counts as hiding and only the one after it shows the window again.
void TmainTest::analysisToggle_data() {
  // Each step: the event, then AnalysisHidden, whether the analysis window is
  // visible and whether "Окно анализа" carries its check mark.
  QTest::addColumn<QStringList>("steps");
  QTest::newRow("menu shows, menu hides") << QStringList{"N7 0 shown checked", "N7 1 hidden -"};
  QTest::newRow("button, button again")
      << QStringList{"Button3 0 shown -", "Button3 0 shown -", "N7 1 hidden checked"};
  QTest::newRow("menu, then button")
      << QStringList{"N7 0 shown checked", "Button3 0 shown checked", "N7 1 hidden -"};
  QTest::newRow("closed by its button: the menu hides first") << QStringList{
      "N7 0 shown checked", "Button2 0 hidden checked", "N7 1 hidden -", "N7 0 shown checked"};
  QTest::newRow("closed by its close box") << QStringList{
      "Button3 0 shown -", "closebox 0 hidden -", "N7 1 hidden checked", "Button3 0 shown checked"};
}

void TmainTest::analysisToggle() {
  QFETCH(QStringList, steps);
  tracelon::Tmain& m = Main();
  tracelon::Tcor& cor = *tracelon::Windows().cor;
  for (const QString& step : steps) {
    // A step such as "N7 0 shown checked" splits into the event and three expected values. The
    // whole step serves as the failure message, since one row holds several.
    const QStringList part = step.split(' ');
    const QString& event = part[0];
    if (event == "N7") m.N7()->trigger();
    if (event == "Button3") QTest::mouseClick(m.Button3(), Qt::LeftButton);
    if (event == "Button2") QTest::mouseClick(cor.Button2(), Qt::LeftButton);
    if (event == "closebox") cor.close();
    QVERIFY2(m.AnalysisHidden() == part[1].toInt(), qPrintable(step));
    QVERIFY2(cor.isVisible() == (part[2] == "shown"), qPrintable(step));
    QVERIFY2(m.N7()->isChecked() == (part[3] == "checked"), qPrintable(step));
  }
  QVERIFY(m.isVisible());
  QVERIFY(recorder_.Messages().empty());
}

// The analysis window shows the equation F1 - F2 = 0, so its label joins the formulas with a minus
// where the main window's has a plus. An empty F2 leaves "x-=0".
void TmainTest::analysisLabels() {
  tracelon::Tmain& m = Main();
  tracelon::Tcor& cor = *tracelon::Windows().cor;
  Type(m.fni(), "x");
  QCOMPARE(cor.fn()->text(), QString("x-=0"));
  Type(m.fni1(), "1");
  QCOMPARE(cor.fn()->text(), QString("x-1=0"));
  QCOMPARE(m.fn()->text(), QString("Function : x+1"));

  Type(m.xme(), "-20");
  QCOMPARE(cor.lx()->text(), QString("[-20...10]"));
  // The ranges are copied as typed, blank and letter included, and an empty field leaves its side
  // empty. Nothing is read as a number here, so no message appears for " 7a".
  Type(m.ymae(), " 7a");
  QCOMPARE(cor.ly()->text(), QString("[-5... 7a]"));
  Type(m.xmae(), "");
  QCOMPARE(cor.lx()->text(), QString("[-20...]"));
  // Neither the frame nor the readout follows until the next plot or clear.
  QCOMPARE(m.Unit().dr.Pixels(), StartUpAxes());
  QCOMPARE(m.Unit().mapping.ScaleX, 28.0);
  QVERIFY(recorder_.Messages().empty());
}

// The copy into the analysis window depends on AnalysisHidden and not on whether the window can be
// seen. After its close box the flag is still 0 and the readout goes on; after the menu item it is
// 1 and the old values stay.
void TmainTest::readoutIntoTheAnalysisWindow() {
  tracelon::Tmain& m = Main();
  tracelon::Tcor& cor = *tracelon::Windows().cor;
  const QString x0 = cor.labx()->text();
  MoveMouse(m.dr(), QPoint(549, 299));
  QCOMPARE(m.Label5()->text(), QString("9,61"));
  QCOMPARE(cor.labx()->text(), x0);  // hidden: not copied

  QTest::mouseClick(m.Button3(), Qt::LeftButton);
  MoveMouse(m.dr(), QPoint(0, 0));
  QCOMPARE(cor.labx()->text(), QString("-10"));
  QCOMPARE(cor.laby()->text(), QString("5"));

  cor.close();  // still counts as shown
  MoveMouse(m.dr(), QPoint(549, 299));
  QCOMPARE(cor.labx()->text(), QString("9,61"));
  QCOMPARE(cor.laby()->text(), QString("-4,97"));

  m.N7()->trigger();  // hidden now
  MoveMouse(m.dr(), QPoint(280, 150));
  QCOMPARE(m.Label5()->text(), QString("0"));
  QCOMPARE(cor.labx()->text(), QString("9,61"));
}

void TmainTest::informationWindowsOpen_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("window");
  QTest::newRow("Help") << "Help"
                        << "hlp";
  QTest::newRow("About1") << "About1"
                          << "AboutBox";
  QTest::newRow("Bugreport1") << "Bugreport1"
                              << "bgrpt";
  QTest::newRow("Label17") << "Label17"
                           << "AboutA";
  QTest::newRow("SpeedButton1") << "SpeedButton1"
                                << "Fav";
  QTest::newRow("N9") << "N9"
                      << "Fav";
}

void TmainTest::informationWindowsOpen() {
  QFETCH(QString, command);
  QFETCH(QString, window);
  const tracelon::ProgramWindows& w = tracelon::Windows();
  // The windows are of different classes, and a conditional expression needs one common type,
  // hence the casts to QWidget.
  QWidget* target = window == "hlp"        ? static_cast<QWidget*>(w.hlp)
                    : window == "AboutBox" ? static_cast<QWidget*>(w.AboutBox)
                    : window == "bgrpt"    ? static_cast<QWidget*>(w.bgrpt)
                    : window == "Fav"      ? static_cast<QWidget*>(w.Fav)
                                           : static_cast<QWidget*>(w.AboutA);
  tracelon::Tmain& m = Main();
  // The second round runs with the window already open: the command must leave it visible and not
  // close it like a toggle. Being not modal, it leaves the main window free to take that second
  // click.
  for (int twice = 0; twice < 2; ++twice) {
    if (command == "Help") QTest::mouseClick(m.Help(), Qt::LeftButton);
    if (command == "Label17") QTest::mouseClick(m.Label17(), Qt::LeftButton);
    if (command == "About1") m.About1()->trigger();
    if (command == "Bugreport1") m.Bugreport1()->trigger();
    if (command == "SpeedButton1") QTest::mouseClick(m.SpeedButton1(), Qt::LeftButton);
    if (command == "N9") m.N9()->trigger();
    QVERIFY(target->isVisible());
    QVERIFY(!target->isModal());
  }
  QVERIFY(m.isVisible());
  QVERIFY(recorder_.Messages().empty());
}

// The same plot is made twice, by the window and by the command line program in a process of its
// own, and the two pictures must agree pixel for pixel. Ranges, both formulas and the drawing mode
// differ from the defaults, so a setting lost on either way would show.
void TmainTest::savePlotWritesWhatThePlotCommandWrites() {
  tracelon::Tmain& m = Main();
  Type(m.xme(), "-3");
  Type(m.ymae(), "8");
  Type(m.fni(), "sin(x)*x");
  Type(m.fni1(), "2");
  m.N6()->trigger();
  m.drawClick();
  const QString saved = QDir::current().filePath("saved.png");
  // Replaces the file dialog, which would wait for a user. The function returns the chosen path;
  // the lambda refers to a local string, so it is used only while this test runs.
  m.SetSavePathPrompt([&](QWidget*) { return saved; });
  // The headless platform hands the focus to every window shown, the wait
  // window too: take it back for the shortcut.
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  QTest::keyClick(m.fni(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(QFile::exists(saved));
  QVERIFY(recorder_.Messages().empty());

  const QString written = QDir::current().filePath("written.png");
  QProcess plot;
  // Mirrors the fields set above: -3 in xme, 8 in ymae and segments for N6. What is not named here
  // was not changed in the window either, and the separator is given so that both sides read
  // numbers alike.
  plot.start(TRACELON_BINARY, {"plot", "--separator", ",", "--x-from", "-3", "--y-to", "8", "--f1",
                               "sin(x)*x", "--f2", "2", "--segments", "--png", written});
  // Also false if the process could not be started, so a wrong path to the binary fails here and
  // not at the missing picture.
  QVERIFY(plot.waitForFinished(60000));
  QVERIFY2(plot.exitCode() == 0, plot.readAllStandardError().constData());
  QImage fromWindow(saved);
  QImage fromCommand(written);
  QCOMPARE(fromWindow.size(), QSize(550, 300));
  QCOMPARE(fromWindow.convertToFormat(QImage::Format_RGB32),
           fromCommand.convertToFormat(QImage::Format_RGB32));
  QCOMPARE(fromWindow.convertToFormat(QImage::Format_RGB32), m.dr()->Picture());

  // Cancelled: nothing is written, nothing reported.
  QFile::remove(saved);
  m.SetSavePathPrompt([](QWidget*) { return QString(); });
  m.SavePlot1()->trigger();
  QVERIFY(!QFile::exists(saved));
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::savePlotOffersTheNameInTheWorkingDirectory() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  m.drawClick();
  QString offeredDirectory;
  QStringList offeredFiles;
  QString title;
  QStringList filters;
  QString suffix;
  // The dialog blocks inside trigger() below with a loop of its own, so the code that looks at it
  // and closes it is queued beforehand and runs in that loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    offeredDirectory = dialog->directory().absolutePath();
    offeredFiles = dialog->selectedFiles();
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    // accept is a protected slot of QFileDialog; calling it by name through the meta-object gets
    // round that. The values are read before this, while the dialog is still open.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  m.SavePlot1()->trigger();
  QCOMPARE(title, QString("Сохранить график"));
  QCOMPARE(filters, QStringList{"Изображения PNG (*.png)"});
  QCOMPARE(suffix, QString("png"));
  QCOMPARE(offeredDirectory, QDir::current().absolutePath());
  QCOMPARE(offeredFiles, QStringList{QDir::current().absoluteFilePath("график.png")});
  // The name offered was accepted unchanged, so the picture must be found under it, Cyrillic
  // letters included.
  QImage saved(QDir::current().absoluteFilePath("график.png"));
  QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), m.dr()->Picture());
  QVERIFY(recorder_.Messages().empty());
}

// The extension is added to what the prompt returns, not only by the dialog's default suffix.
// "plot" becomes "plot.png", and "second." becomes "second.png" with a single dot.
void TmainTest::savePlotAddsPngAndKeepsTheFolder() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  m.drawClick();
  QVERIFY(QDir::current().mkpath("pictures"));
  const QString folder = QDir::current().absoluteFilePath("pictures");
  // A name typed without an extension, and one with a dot at its end.
  for (const QString& typed : {QString("plot"), QString("second.")}) {
    m.SetSavePathPrompt([&](QWidget*) { return folder + "/" + typed; });
    m.SavePlot1()->trigger();
  }
  QVERIFY(QFile::exists(folder + "/plot.png"));
  QVERIFY(QFile::exists(folder + "/second.png"));
  // The picture must not also be left under the bare name that was typed.
  QVERIFY(!QFile::exists(folder + "/plot"));
  QCOMPARE(QImage(folder + "/plot.png").convertToFormat(QImage::Format_RGB32), m.dr()->Picture());
  QVERIFY(recorder_.Messages().empty());

  // From now on the dialog opens in the folder of the last picture.
  QCOMPARE(m.SaveFolder(), folder);
  // An empty function brings the real dialog back, so the folder it opens in can be read.
  m.SetSavePathPrompt({});  // the dialog again
  QString offeredDirectory;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    offeredDirectory = dialog->directory().absolutePath();
    // Closes the dialog without a choice; leaving it open would keep trigger() from returning.
    QMetaObject::invokeMethod(dialog, "reject");
  });
  m.SavePlot1()->trigger();
  QCOMPARE(offeredDirectory, folder);
  QCOMPARE(m.SaveFolder(), folder);  // cancelled: the folder stays
  QVERIFY(recorder_.Messages().empty());
}

void TmainTest::savePlotReportsAnUnwritablePath() {
  tracelon::Tmain& m = Main();
  Type(m.fni(), "x");
  m.drawClick();
  const auto before = m.Unit().dr.Pixels();
  // The folder in the path does not exist, so the file cannot be created whatever rights the user
  // has.
  const QString missing = QDir::current().filePath("no such folder/plot.png");
  m.SetSavePathPrompt([&](QWidget*) { return missing; });
  m.SavePlot1()->trigger();
  QCOMPARE(recorder_.Messages().size(), 1u);
  const Message& message = recorder_.Messages()[0];
  QCOMPARE(message.kind, MessageKind::Error);
  // The failure is shown as an error box in the program's own words, not as a report of a failure
  // passed on. The text names the full path, so the user can see where the picture was to go.
  QVERIFY(!message.errorReport);
  QVERIFY(QString::fromStdString(message.text).startsWith("Не удалось сохранить график"));
  QVERIFY(QString::fromStdString(message.text).contains(missing));
  QVERIFY(!QFile::exists(missing));
  // A failed save only reads the picture: the plot, the screen and the plotted flag are as before.
  QCOMPARE(m.Unit().dr.Pixels(), before);
  QCOMPARE(OnScreen(), m.dr()->Picture());
  QCOMPARE(m.Plotted(), 1);
}

// Expands to a main function that makes the application object and runs the test class. The moc
// file after it holds the meta-object code of the class and needs the class declared above it.
QTEST_MAIN(TmainTest)
#include "TmainTest.moc"
