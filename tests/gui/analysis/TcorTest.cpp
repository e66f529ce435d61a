/*
 * Drives the analysis window Tcor and its iteration window Titer the way a user would and compares
 * texts, geometry, pixels and clipboard with expected values. A test builds a window on the
 * fixture's unit_ and main_, often runs x*x = 2 through RunWorkedExample, then looks at the
 * results table, at the picture in unit_.dr or at the messages in main_.sink and windowMessages_.
 * The iteration window is reached through the analysis window and shows the traces of its last
 * run, so the run has to come before OpenIterations. init and cleanup start and stop the shared
 * fixture around each test.
 */
#include "SeparatorScope.h"
#include "gui/analysis/Tcor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "AnalysisWindowTest.h"
#include "CoveredArea.h"
#include "RootSearchFakes.h"
#include "gui/ElidedLabel.h"
#include "gui/QtMessageSink.h"
#include "gui/analysis/Titer.h"
#include "messages/RecordingMessageSink.h"
#include "roots/ConvergenceChart.h"
#include "roots/IterationOverlay.h"

namespace tracelon {

// Counts the paint events of the widget it filters.
class PaintCounter : public QObject {
 public:
  // Starts at zero and is not reset, so a test makes a new counter for each stretch it measures.
  int count = 0;

 protected:
  // Counts and then hands the event on; the base class returns false, so the watched widget still
  // gets its paint event and draws as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// The size the iteration window opens with: its default size, or less where
// the screen's free area leaves less beside the frame.
QSize OpeningSize(const QWidget& iter) {
  // The frame is known once the window is on the screen; before that the difference can be zero.
  // Tests therefore compare with QTRY_COMPARE, which works out this size anew at each attempt.
  const QSize frame = iter.frameGeometry().size() - iter.size();
  // boundedTo takes the smaller width and the smaller height separately. With a free area of 1024
  // x 742 and a frame of 8 x 30, for example, the window could be at most 1016 x 712.
  return QSize(Titer::DefaultWidth, Titer::DefaultHeight)
      .boundedTo(iter.screen()->availableGeometry().size() - frame);
}

// One object of this class serves the whole run, so what a test leaves in a member would reach the
// next one; init puts plotChanges_ and the fixture back. The window itself is local to each test
// and is gone before cleanup runs.
class TcorTest : public testing::AnalysisWindowTest {
  Q_OBJECT

  std::unique_ptr<Tcor> MakeWindow() {
    // The window tells of changes to the plot through this callback, which captures the test
    // object; that is fine because the window never outlives the test function that holds it.
    auto window = std::make_unique<Tcor>(unit_, main_, [this] { ++plotChanges_; });
    return window;
  }

  // Solves x*x = 2 with the step 0,05 the window starts with. Its roots ±1,4142 lie in the
  // brackets [-1,45; -1,4] and [1,4; 1,45], which gives two table rows. The fields are set after
  // the window is made and still count, since they are read at the click.
  void RunWorkedExample(Tcor& window) {
    main_.fields[Field::fni] = "x*x";
    main_.fields[Field::fni1] = "2";
    window.Button1()->click();
  }

  // How often the window has called its plot callback since init.
  int plotChanges_ = 0;

 private slots:
  void init() {
    StartAnalysis();
    plotChanges_ = 0;
  }
  // Qt Test calls this after a failed test too, so the fixture is stopped in any case.
  void cleanup() { StopAnalysis(); }

  void windowIsPlacedAndSized() {
    auto window = MakeWindow();
    QCOMPARE(window->objectName(), QStringLiteral("cor"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Анализ"));
    QCOMPARE(window->size(), QSize(280, 461));
    QCOMPARE(window->pos(), QPoint(490, 216));
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window->isVisible());
  }

  void controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");  // width or height -1: as the text needs
    QTest::addColumn<QString>("text");
    // The row's name is also the object name the control is looked up by, so a failure names the
    // control. The texts are Cyrillic and are read as UTF-8; the names are plain Latin.
    const auto row = [](const char* name, const char* parent, QRect place, const char* text) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                          << QString::fromUtf8(text);
    };
    row("Label3", "cor", QRect(0, 1, -1, 13), "Текущая позиция курсора");
    row("Label1", "cor", QRect(8, 16, -1, 13), "Координата X:");
    row("labx", "cor", QRect(88, 16, -1, 13), "0");
    row("Label2", "cor", QRect(8, 32, -1, 13), "Координата Y:");
    row("laby", "cor", QRect(88, 32, -1, 13), "0");
    row("Bevel1", "cor", QRect(0, 48, 297, 2), "");
    row("Label7", "cor", QRect(0, 56, -1, 13), "Функция");
    row("fn", "cor", QRect(56, 56, -1, 13), "-=0");
    row("GroupBox1", "cor", QRect(0, 72, 280, 65), "Параметры анализа");
    // Places are relative to the parent: Bevel8 at (120, 8) in GroupBox1, which stands at (0, 72),
    // is at (120, 80) in the window.
    row("Label4", "GroupBox1", QRect(8, 16, -1, 13), "Промежуток расчёта:");
    row("Label5", "GroupBox1", QRect(8, 32, -1, 13), "Х ");
    row("lx", "GroupBox1", QRect(24, 32, -1, 13), "[-10...10]");
    row("Label6", "GroupBox1", QRect(8, 48, -1, 13), "Y");
    row("ly", "GroupBox1", QRect(24, 48, -1, 13), "[-5...5]");
    row("Bevel8", "GroupBox1", QRect(120, 8, 2, 49), "");
    row("hl", "GroupBox1", QRect(168, 18, -1, 13), "h=");
    row("hv", "GroupBox1", QRect(184, 16, 89, 19), "0,05");
    row("el", "GroupBox1", QRect(144, 42, -1, 13), "epsilon=");
    row("ev", "GroupBox1", QRect(184, 40, 89, 19), "0,001");
    row("gr", "cor", QRect(0, 144, 280, 281), "Результат");
    row("Bevel2", "gr", QRect(8, 16, 261, 2), "");
    row("Bevel3", "gr", QRect(8, 16, 2, 33), "");
    row("Bevel4", "gr", QRect(72, 16, 2, 33), "");
    row("Bevel5", "gr", QRect(137, 16, 3, 33), "");
    row("Bevel6", "gr", QRect(203, 16, 2, 33), "");
    row("Bevel7", "gr", QRect(268, 16, 2, 33), "");
    row("Label8", "gr", QRect(32, 27, -1, 13), "X1");
    row("Label9", "gr", QRect(96, 27, -1, 13), "X2");
    row("Label10", "gr", QRect(152, 20, -1, 13), "Метод");
    row("Label11", "gr", QRect(144, 32, -1, 13), "Деления");
    row("Label12", "gr", QRect(218, 20, -1, 13), "Метод");
    row("Label14", "gr", QRect(224, 32, -1, 13), "Хорд");
    row("res", "gr", QRect(8, 48, 262, 185), "");
    row("Label13", "gr", QRect(16, 240, -1, 13), "Знаков после запятой");
    row("r", "gr", QRect(136, 236, 25, 19), "4");
    row("no", "gr", QRect(16, 259, 177, 17), "Отображать корни на графике");
    row("Button1", "cor", QRect(24, 432, 75, 25), "Вычислить");
    row("Button2", "cor", QRect(184, 432, 75, 25), "Закрыть");
  }

  void controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    auto window = MakeWindow();
    auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->pos(), place.topLeft());
    // A width of -1 depends on the font and is left to labelsShowTheirWholeText; the height is
    // compared in every row.
    if (place.width() >= 0) QCOMPARE(control->width(), place.width());
    QCOMPARE(control->height(), place.height());
    // No control matches two of these casts, so at most one sets the text. The rules and the table
    // match none and leave it empty, as their rows expect.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) shown = group->title();
    QCOMPARE(shown, text);
  }

  void labelsShowTheirWholeText() {
    auto window = MakeWindow();
    for (QLabel* label : window->findChildren<QLabel*>()) {
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    }
    // A text set later has to widen the label as well, not just the one it was made with.
    window->fn()->setText(QStringLiteral("sin(x)+cos(x)-x*x*x+2=0"));
    QVERIFY(window->fn()->width() >= window->fn()->sizeHint().width());
  }

  void longEquationIsCutShortWithItsTooltip() {
    auto window = MakeWindow();
    window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ElidedLabel* fn = window->fn();
    // right() is the last column inside the label, so being less than the window's width means
    // that nothing is cut off at the edge.
    QVERIFY(fn->geometry().right() < window->width());
    fn->setText(QStringLiteral("sin(x)-x=0"));
    QVERIFY(!fn->IsElided());
    QCOMPARE(fn->ShownText(), fn->text());

    const QString equation = QStringLiteral("sin(x)+cos(x)*exp(x)-ln(x*x+1)*arctg(x)/2") +
                             QStringLiteral("-x*x*x*x+5*x-12,5=0");
    fn->setText(equation);
    QCOMPARE(fn->text(), equation);  // the text stays whole
    QVERIFY(fn->IsElided());
    QVERIFY(fn->ShownText().endsWith(QChar(0x2026)));
    // The cut text, its ellipsis included, has to fit the label; measuring it with the label's own
    // font shows that the cut was made at the right length.
    QVERIFY(fn->fontMetrics().horizontalAdvance(fn->ShownText()) <= fn->contentsRect().width());
    QVERIFY(fn->geometry().right() < window->width());

    // The tooltip event is sent directly, which spares the test from resting the mouse over the
    // label and waiting for Qt's delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), fn->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(fn, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), equation);
    // Hidden again so that a later test does not find this tooltip still on the screen.
    QToolTip::hideText();
  }

  void groupBoxesAreFlatWithTheCaptionInTheFrameLine() {
    // In the program's face, whose captions leave the rule Bevel8 free.
    const QFont before = QApplication::font();
    QFont programFont("Liberation Sans Narrow");
    programFont.setPixelSize(11);
    QApplication::setFont(programFont);
    // A failing QVERIFY returns from the function at once; the guard puts the application's font
    // back on that path too, so the other tests are measured in their usual font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    auto window = MakeWindow();
    window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // One fixed format without transparency makes pixel() comparable with the palette's rgb().
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A spot inside GroupBox1 that no control covers: right of Bevel8, which ends at column 121,
    // and left of the edits, which begin at 184. The next line makes sure that it really has the
    // window's colour.
    const QRgb face = picture.pixel(150, 72 + 30);  // the window's face
    QCOMPARE(face, window->palette().color(QPalette::Window).rgb());
    for (QGroupBox* group : {window->GroupBox1(), window->gr()}) {
      const QString name = group->objectName();
      const QPoint corner = group->geometry().topLeft();
      // The frame's top line runs 6 pixels below the group's top, through
      // the middle of the caption; around it the window's face, no panel.
      const int line = corner.y() + 6;
      // Three pixels in from the corner is still left of the caption, so the frame line itself is
      // met. For GroupBox1 it is at y = 72 + 6 = 78, for gr at 144 + 6 = 150. The rows 3 above and
      // 4 below it must show the plain window colour.
      QVERIFY2(picture.pixel(corner.x() + 3, line) != face, qPrintable(name));
      QVERIFY2(picture.pixel(corner.x() + 3, line - 3) == face, qPrintable(name));
      QVERIFY2(picture.pixel(corner.x() + 3, line + 4) == face, qPrintable(name));
      // The left edge of the frame, well below the caption.
      QVERIFY2(picture.pixel(corner.x(), corner.y() + 30) != face, qPrintable(name));
      QVERIFY2(picture.pixel(corner.x() + 100, corner.y() + 12) == face, qPrintable(name));
      const QFontMetrics metrics(group->font());
      const int captionLeft = corner.x() + 7;
      QVERIFY2(line > corner.y() && line < corner.y() + metrics.height(), qPrintable(name));
      // The line runs on to just before the caption, which begins 7 pixels from the left; the
      // pixel tested is the one at 4.
      QVERIFY2(picture.pixel(captionLeft - 3, line) != face, qPrintable(name));
    }
    // The rule Bevel8 begins below the frame line of its group.
    QVERIFY(window->Bevel8()->geometry().top() > 6);
    // Bevel8 covers the columns 120 and 121. One row above the frame line, at y = 77, the window's
    // colour must show, so neither the rule nor the caption reaches there.
    QCOMPARE(picture.pixel(121, 72 + 5), face);
    // Every control stays at its place (controlsStandAtTheirPlaces).
    QCOMPARE(window->GroupBox1()->geometry(), QRect(0, 72, 280, 65));
    QCOMPARE(window->gr()->geometry(), QRect(0, 144, 280, 281));
  }

  void defaultNumbersUseTheSeparatorInUse() {
    // The scope has to open before the window is made, because the number fields get their texts
    // while it is built.
    const SeparatorScope point('.');
    auto window = MakeWindow();
    QCOMPARE(window->hv()->text(), QStringLiteral("0.05"));
    QCOMPARE(window->ev()->text(), QStringLiteral("0.001"));
    QCOMPARE(window->r()->text(), QStringLiteral("4"));
    QVERIFY(window->no()->isChecked());
  }

  // Here the fields are filled before the window is made, since the labels take them at that
  // moment. The limits appear as typed, "3,5" with its comma.
  void formCreateReadsTheMainWindowsFields() {
    main_.fields[Field::xme] = "-20";
    main_.fields[Field::xmae] = "3,5";
    main_.fields[Field::yme] = "-1";
    main_.fields[Field::ymae] = "1";
    main_.fields[Field::fni] = "sin(x)";
    main_.fields[Field::fni1] = "x+1";
    auto window = MakeWindow();
    QCOMPARE(window->lx()->text(), QStringLiteral("[-20...3,5]"));
    QCOMPARE(window->ly()->text(), QStringLiteral("[-1...1]"));
    QCOMPARE(window->fn()->text(), QStringLiteral("sin(x)-x+1=0"));
  }

  void tableHasItsShape() {
    auto window = MakeWindow();
    QTableWidget* res = window->res();
    QCOMPARE(res->columnCount(), 4);
    QCOMPARE(res->rowCount(), 0);
    QVERIFY(res->horizontalHeader()->isHidden());
    QVERIFY(res->verticalHeader()->isHidden());
    QCOMPARE(res->horizontalHeader()->defaultSectionSize(), 64);
    QCOMPARE(res->verticalHeader()->defaultSectionSize(), 18);
    QCOMPARE(res->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The table is 185 pixels high and holds about ten rows of 18, so longer results need the
    // vertical bar, while the four columns have to fit the width without a horizontal one.
    QVERIFY(res->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    QCOMPARE(res->editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  void tabOrderRunsThroughTheEditsTableAndButtons() {
    auto window = MakeWindow();
    QList<QWidget*> order;
    QWidget* widget = window->hv();
    // The focus chain is a ring through all the window's widgets, labels included. The walk starts
    // at hv and stops when it is back there; only what the Tab key can reach is kept.
    do {
      if (widget->focusPolicy() & Qt::TabFocus) order.append(widget);
      widget = widget->nextInFocusChain();
    } while (widget != window->hv());
    const QList<QWidget*> expected{window->hv(), window->ev(),      window->res(),    window->r(),
                                   window->no(), window->Button1(), window->Button2()};
    QCOMPARE(order, expected);
  }

  void calculateFillsTheTableAndCaption() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    QTableWidget* res = window->res();
    QCOMPARE(res->rowCount(), 2);
    // The first two columns are the bracket's ends, the last two the results of halving and of
    // chords with the 4 decimals set in r. Halving ends on [1,4140625; 1,41484375], whose middle
    // 1,414453 shows as 1,4145; the chord method comes closer with 1,4142.
    const QStringList first{"-1,45", "-1,4", "-1,4145", "-1,4142"};
    const QStringList second{"1,4", "1,45", "1,4145", "1,4142"};
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(res->item(0, column)->text(), first[column]);
      QCOMPARE(res->item(1, column)->text(), second[column]);
    }
    QCOMPARE(res->rowHeight(0), 18);
    QCOMPARE(window->gr()->title(), QStringLiteral("Результат (всего корней 2)"));
    QCOMPARE(unit_.dr.Pixel(240, 100), RootMarkColour);
    // Two marks were drawn, yet the callback came once for the whole run.
    QCOMPARE(plotChanges_, 1);
    QCOMPARE(window->Search().Count(), 2);

    // A second run empties the table first.
    main_.fields[Field::fni1] = "-1";
    // x*x = -1 has no solution, so a row found now could only be left over from the first run.
    window->Button1()->click();
    QCOMPARE(res->rowCount(), 0);
    QCOMPARE(window->gr()->title(), QStringLiteral("Результат (всего корней 0)"));
  }

  void tableAndPlotAreShownAtMostEvery50MsWhileRowsCome() {
    // The clock moves 10 ms with every row: the table and the plot box with
    // its marks are shown with the first row, then with every fifth.
    auto window = MakeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTableWidget* res = window->res();
    // The clock is derived from the row count, so the test does not depend on the machine's speed.
    // The limit of one hour is far beyond what this clock reaches: even 400 rows make 4 seconds.
    unit_.work = WorkLimit{std::chrono::hours(1), [res] {
                             return std::chrono::steady_clock::time_point{} +
                                    std::chrono::milliseconds(10) * res->rowCount();
                           }};
    PaintCounter paints;
    res->viewport()->installEventFilter(&paints);
    int plotRepaints = 0;
    unit_.dr.SetRepaintHook([&plotRepaints] { ++plotRepaints; });
    main_.fields[Field::fni] = "sin(50*x)";
    main_.fields[Field::fni1] = "0";
    // The roots of sin(50*x) lie π/50 ≈ 0,063 apart, which puts 319 of them between -10 and 10.
    // The step 0,005 is much finer than that distance, so neighbouring roots fall into brackets of
    // their own.
    window->hv()->setText(QStringLiteral("0,005"));
    window->Button1()->click();
    const int rows = res->rowCount();
    QVERIFY(rows > 300);
    // The rows 1, 6, 11 and so on are shown at once. With 319 rows that is 318 / 5 + 1 = 63 + 1 =
    // 64 in whole numbers.
    const int shown = (rows - 1) / 5 + 1;
    // The table may be painted once more than that; the plot box below has to match exactly.
    QVERIFY2(paints.count >= shown && paints.count <= shown + 1,
             qPrintable(QString::number(paints.count)));
    QCOMPARE(plotRepaints, shown);
    // The hook writes to a local counter and unit_ lives on after this function, so it is taken
    // out before the counter goes.
    unit_.dr.SetRepaintHook({});
  }

  void uncheckedBoxDrawsNoMarks() {
    auto window = MakeWindow();
    window->no()->setChecked(false);
    // A copy of the picture, not a reference, so the comparison after the run covers each pixel.
    // The roots are still found and listed; just the marks are missing.
    const std::vector<Colour> before = unit_.dr.Pixels();
    RunWorkedExample(*window);
    QCOMPARE(window->res()->rowCount(), 2);
    QVERIFY(unit_.dr.Pixels() == before);
  }

  void messagesOfTheSearchGoToTheMainWindowsSink() {
    auto window = MakeWindow();
    // An empty number of decimals makes the run report an error in the main window's sink instead
    // of throwing it on. The run still ends in the ordinary way, so the caption gets its count,
    // here 0.
    window->r()->setText(QString());
    RunWorkedExample(*window);
    const std::vector<RecordingMessageSink::Message> expected{
        RecordingMessageSink::Box(MessageKind::Error, "Произошла неопознаная ошибка. Код 1021.")};
    QVERIFY(main_.sink.Messages() == expected);
    QCOMPARE(window->gr()->title(), QStringLiteral("Результат (всего корней 0)"));
  }

  void plottingFailurePassedOnGoesToTheDefaultErrorReport() {
    auto window = MakeWindow();
    // With Plotted at 0 the function has to be plotted within the run, and the step "abc" is no
    // number. This error leaves the search and ends in windowMessages_ as an error report; the
    // caption stays without a count, yet the plot callback is still called.
    unit_.Plotted = 0;
    main_.fields[Field::stepe] = "abc";
    RunWorkedExample(*window);
    QCOMPARE(windowMessages_.Messages().size(), size_t{1});
    QVERIFY(windowMessages_.Messages()[0].errorReport);
    QCOMPARE(window->gr()->title(), QStringLiteral("Результат"));
    QCOMPARE(plotChanges_, 1);
  }

  void closeButtonAndCloseBoxHideTheWindow() {
    auto window = MakeWindow();
    window->ShowWindow();
    QVERIFY(window->isVisible());
    window->Button2()->click();
    QVERIFY(!window->isVisible());
    window->ShowWindow();
    QVERIFY(window->isVisible());
    // close() returns true when the close was accepted. The window is then merely hidden: the
    // unique_ptr still owns it, and it can be shown again with its contents.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    window->ShowWindow();
    QVERIFY(window->isVisible());
  }

  void copyTakesTheSelectedRowsOrAll() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    const QString all =
        QStringLiteral("-1,45\t-1,4\t-1,4145\t-1,4142\n1,4\t1,45\t1,4145\t1,4142\n");
    // With nothing selected both rows are taken; a selection narrows the copy to its rows.
    QCOMPARE(window->CopyText(), all);
    window->res()->selectRow(1);
    QCOMPARE(window->CopyText(), QStringLiteral("1,4\t1,45\t1,4145\t1,4142\n"));

    window->CopyRows()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1,4\t1,45\t1,4145\t1,4142\n"));
    window->res()->clearSelection();
    // CopyRows and CopyClick are two ways to the same copy, tried here with a selection and
    // without one.
    window->CopyClick();
    QCOMPARE(QApplication::clipboard()->text(), all);
  }

  void copyIsOnCtrlCAndTheContextMenu() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    QCOMPARE(window->res()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(window->res()->actions().contains(window->CopyRows()));
    QCOMPARE(window->CopyRows()->text(), QStringLiteral("Копировать"));

    // Emptied first, so that the text compared below can only come from the key press. The key
    // reaches the table's action only while the window is active and the table has the focus,
    // hence the wait and setFocus.
    QApplication::clipboard()->clear();
    window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->res()->setFocus();
    window->res()->selectRow(0);
    QTest::keyClick(window->res(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("-1,45\t-1,4\t-1,4145\t-1,4142\n"));
  }

  // "Копировать с заголовками": the rows "Копировать" takes, under the
  // headings the labels above the table show; the context menu lists the
  // table's commands in their order and the tooltip tells the double click.
  void copyWithHeadingsAndTheTablesMenu() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    QTableWidget* res = window->res();
    // The headings of the last two columns stand in two labels each, one above the other; the copy
    // joins them with a blank, "Метод" and "Деления" to "Метод Деления".
    const QString headings = QStringLiteral("X1\tX2\tМетод Деления\tМетод Хорд\n");
    window->CopyWithHeadings()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), headings + window->CopyText());
    res->selectRow(1);
    window->CopyWithHeadings()->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             headings + QStringLiteral("1,4\t1,45\t1,4145\t1,4142\n"));

    QStringList menu;
    for (const QAction* action : res->actions()) menu << action->text();
    // The empty text is the separator between the commands for rows and those for the report.
    QCOMPARE(menu, QStringList({"Копировать", "Копировать с заголовками", "Итерации…", "Методы…",
                                "", "Сохранить отчёт…", "Печать…"}));
    QCOMPARE(res->toolTip(), QStringLiteral("Двойной щелчок по строке — итерации методов"));
  }

  // Each column's grid line falls on the separator at the right of its
  // heading (Bevel4 … Bevel7), as the screen shows it.
  void columnsLineUpWithTheHeadingSeparators() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTableWidget* res = window->res();
    const QImage shown = window->gr()->grab().toImage();
    // The picture is of the group box, so positions in the table are moved by the table's and its
    // viewport's offsets. 9 is half of the row height 18.
    const int rowMiddle = res->y() + res->viewport()->y() + res->rowViewportPosition(0) + 9;
    const QColor cell = shown.pixelColor(res->x() + res->viewport()->x() + 20, rowMiddle);
    int column = 0;
    for (const QFrame* separator :
         {window->Bevel4(), window->Bevel5(), window->Bevel6(), window->Bevel7()}) {
      // The grid line is the last pixel column of a table column, hence the - 1. For the first
      // column it has to fall on 72 or 73, the two columns Bevel4 covers.
      const int line = res->x() + res->viewport()->x() + res->columnViewportPosition(column) +
                       res->columnWidth(column) - 1;
      QVERIFY2(line >= separator->x() && line < separator->x() + separator->width(),
               qPrintable(QString("column %1 ends at %2, its separator is at %3 to %4")
                              .arg(column)
                              .arg(line)
                              .arg(separator->x())
                              .arg(separator->x() + separator->width() - 1)));
      // The grid line is drawn there, and the cell's colour right of it.
      QVERIFY(shown.pixelColor(line, rowMiddle) != cell);
      // Right of the last column there is no further cell whose colour could be compared.
      if (column < 3) QCOMPARE(shown.pixelColor(line + 1, rowMiddle), cell);
      ++column;
    }
  }

  void iterationWindowOpensFromTheTable() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    Titer& iter = window->IterationWindow();
    QVERIFY(!iter.isVisible());
    window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A plot box for the iteration window to leave in view.
    QWidget plotBox;
    plotBox.setGeometry(30, 40, 550, 300);
    plotBox.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plotBox));
    // From now on the iteration window looks for a place that covers little of this box and of the
    // analysis window.
    window->KeepInView(&plotBox);

    QTableWidget* res = window->res();
    // The rectangle is in the viewport's coordinates, so the clicks are sent to the viewport and
    // not to the table.
    const QRect second = res->visualItemRect(res->item(1, 0));
    // A double click: the first click, then the second as QTest sends it.
    QTest::mouseClick(res->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(res->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(iter.isVisible());
    QCOMPARE(iter.windowTitle(), QStringLiteral("Итерации"));
    QCOMPARE(iter.heading()->text(), QStringLiteral("Отрезок 2: [1,4; 1,45]"));
    QCOMPARE(iter.bisectionTitle()->text(), QStringLiteral("Метод деления"));
    QCOMPARE(iter.chordTitle()->text(), QStringLiteral("Метод хорд"));
    // The bracket is 0,05 wide and is halved until it is narrower than epsilon 0,001: after five
    // halvings it is 0,0015625, after six 0,00078125.
    QCOMPARE(iter.bisection()->rowCount(), 6);
    // The columns are k, a, b, c, F(c) and b − a. The middle of 1,4 and 1,45 is 1,425, and 1,425²
    // − 2 = 0,030625 shows as 0,03063 in four significant digits.
    const QStringList first{"1", "1,4", "1,45", "1,425", "0,03063", "0,05"};
    for (int column = 0; column < 6; ++column) {
      QCOMPARE(iter.bisection()->item(0, column)->text(), first[column]);
    }
    QCOMPARE(iter.bisection()->horizontalHeaderItem(5)->text(), QStringLiteral("b − a"));
    QCOMPARE(iter.chords()->rowCount(),
             static_cast<int>(window->Search().Traces()[1].chords.steps.size()));
    // The chord from (1,4; -0,04) to (1,45; 0,1025) crosses zero at 1,4 + 0,05 · 0,04 / 0,1425 ≈
    // 1,41404.
    QCOMPARE(iter.chords()->item(0, 3)->text(), QStringLiteral("1,414"));
    QCOMPARE(
        iter.bisectionSummary()->text(),
        QStringLiteral("Итераций: 6, вычислений F: 12. Остановка: достигнута точность epsilon."));
    QCOMPARE(iter.bisectionFinal()->text(),
             QStringLiteral("Итоговый отрезок: [1,4141; 1,4148], b − a = 7,812E-4"));
    // The chord method's F(c) in four significant digits, where four
    // decimals showed 0 from the second step on.
    QCOMPARE(iter.chords()->item(1, 4)->text(), QStringLiteral("-6,308E-6"));
    // The mean is geometric, over the five passages between six steps: |F(c)| falls from 0,030625
    // to 0,0017828, and the fifth root of their quotient 0,0582 is 0,5662.
    QCOMPARE(iter.bisectionRate()->text(),
             QStringLiteral("В среднем за шаг: b − a ×0,5; |F(c)| ×0,5662"));
    QCOMPARE(iter.chordRate()->text(),
             QStringLiteral("В среднем за шаг: b − a ×0,02267; |F(c)| ×0,04593"));

    // Nothing is chosen yet; the headings fill the width; the chord
    // method's last point has its F(c), though the method did not need it.
    for (QTableWidget* table : {iter.bisection(), iter.chords()}) {
      QVERIFY(table->selectedItems().isEmpty());
      QCOMPARE(table->currentRow(), -1);
      QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    }
    const int last = iter.chords()->rowCount() - 1;
    QVERIFY(!iter.chords()->item(last, 4)->text().isEmpty());
    // Whole on the screen's free area, where it covers the least of the
    // analysis window and the plot box that any place there would.
    const QRect area = iter.screen()->availableGeometry();
    const std::vector<QRect> shown = {window->frameGeometry(), plotBox.geometry()};
    // The window system may move the window some time after it is shown, so the comparison is
    // repeated until it holds. Compared is the covered area and not the position, because several
    // places can cover equally little.
    QTRY_COMPARE(testing::CoveredArea(iter.frameGeometry(), shown),
                 testing::LeastCoveredArea(iter.frameGeometry().size(), area, shown));
    QVERIFY(area.contains(iter.frameGeometry()));

    // Enter on a row, and the context menu item, open it for that row.
    res->setCurrentCell(0, 0);
    // The key acts on the current row, so setCurrentCell comes first. The same window object is
    // reused: iter stays valid and just gets a new heading and contents.
    QTest::keyClick(res, Qt::Key_Return);
    QCOMPARE(iter.heading()->text(), QStringLiteral("Отрезок 1: [-1,45; -1,4]"));
    res->setCurrentCell(1, 0);
    QCOMPARE(window->ShowIterations()->text(), QStringLiteral("Итерации…"));
    QVERIFY(res->actions().contains(window->ShowIterations()));
    window->ShowIterations()->trigger();
    QCOMPARE(iter.heading()->text(), QStringLiteral("Отрезок 2: [1,4; 1,45]"));

    // A new run replaces the course the window shows: it closes.
    window->Button1()->click();
    QVERIFY(!iter.isVisible());
  }

  void iterationStepsOnThePlotComeAndGo() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    // The reference is taken after the run, when the root marks are already in the picture; taking
    // the steps away must bring back exactly this state.
    const std::vector<Colour> marked = unit_.dr.Pixels();
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    QVERIFY(!iter.showOnPlot()->isChecked());
    QVERIFY(unit_.dr.Pixels() == marked);

    const int changesBefore = plotChanges_;
    iter.showOnPlot()->setChecked(true);
    QVERIFY(iter.StepsShown());
    QVERIFY(unit_.dr.Pixels() != marked);
    QVERIFY(plotChanges_ > changesBefore);
    // The first halving's left end 1,4 at column 319, a tick across the x axis.
    QCOMPARE(unit_.dr.Pixel(319, 144), BisectionStepColour);

    const std::vector<Colour> firstStep = unit_.dr.Pixels();
    // Choosing another step replaces the one drawn for the first row.
    iter.bisection()->setCurrentCell(3, 0);
    QVERIFY(unit_.dr.Pixels() != firstStep);

    iter.showOnPlot()->setChecked(false);
    QVERIFY(!iter.StepsShown());
    QVERIFY(unit_.dr.Pixels() == marked);
    // The pen is put back along with the picture, so later drawing goes on in the colour of the
    // root marks.
    QCOMPARE(unit_.dr.PenColor(), RootMarkColour);

    iter.showOnPlot()->setChecked(true);
    // Closing takes the steps away just as clearing the box does, but the box stays checked: the
    // next OpenIterations draws them at once.
    iter.close();
    QVERIFY(unit_.dr.Pixels() == marked);

    // What was drawn after the steps stays: the picture is not put back.
    window->OpenIterations(1);
    QVERIFY(iter.StepsShown());
    // Stands for anything drawn while the steps are shown. Putting the saved picture back would
    // wipe it out, so the steps stay in the picture instead.
    unit_.dr.SetPixel(5, 5, clRed);
    iter.close();
    QCOMPARE(unit_.dr.Pixel(5, 5), clRed);
    QVERIFY(unit_.dr.Pixels() != marked);
  }

  // The chart of the row, below the tables and their texts, with the run's
  // epsilon: the one the search read, not what the field says afterwards.
  void iterationChartShowsTheRowWithTheRunsEpsilon() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    // Changed after the run on purpose: a chart that read the field now would use 0,1 and fail the
    // comparison below.
    window->ev()->setText(QStringLiteral("0,1"));
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&iter));
    QTRY_COMPARE(iter.size(), OpeningSize(iter));
    const QRect chart = iter.chart()->geometry();
    QVERIFY(chart.top() > iter.chordRate()->geometry().bottom());
    QVERIFY(chart.top() > iter.bisection()->geometry().bottom());
    QVERIFY(chart.bottom() < iter.saveChart()->geometry().top());
    // 16 is a margin of 8 pixels on either side.
    QVERIFY(chart.width() >= iter.width() - 16);
    QVERIFY(chart.height() >= 180);

    const BracketTrace& trace = window->Search().Traces()[1];
    const QImage expected = ConvergenceChart(trace, 0.001L, chart.size(), iter.font()).Image();
    QCOMPARE(iter.ChartImage(), expected);
    // Shows that epsilon is visible in the picture at all; without this the equality above would
    // prove nothing about which value was used.
    QVERIFY(iter.ChartImage() != ConvergenceChart(trace, 0.1L, chart.size(), iter.font()).Image());
    // What the window paints is the picture.
    QCOMPARE(iter.chart()->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
  }

  // Larger, the window gives the tables and the chart more room; the chart
  // is drawn anew for its size.
  void iterationChartFollowsTheWindowsSize() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&iter));
    QTRY_COMPARE(iter.size(), OpeningSize(iter));
    const QSize before = iter.chart()->size();
    const int tableHeight = iter.bisection()->height();
    iter.resize(iter.width() + 200, iter.height() + 200);
    // The added width goes to the chart in full, while the 200 pixels of height are shared: 100
    // for the chart, 100 for the tables.
    QCOMPARE(iter.chart()->size(), before + QSize(200, 100));
    QCOMPARE(iter.bisection()->height(), tableHeight + 100);
    // right() is the last column inside, one less than left plus width, so width - 9 leaves a
    // margin of 8 pixels; in the same way height - 11 below leaves 10.
    QCOMPARE(iter.chords()->geometry().right(), iter.width() - 9);
    QCOMPARE(iter.ChartImage().size(), iter.chart()->size());
    QCOMPARE(iter.closeButton()->geometry().right(), iter.width() - 9);
    QCOMPARE(iter.closeButton()->geometry().bottom(), iter.height() - 11);
    // Never smaller than it opens.
    iter.resize(300, 200);
    QCOMPARE(iter.size(), OpeningSize(iter));
  }

  // While the iteration window is open it follows the row chosen in the
  // results table; closed, choosing a row does not open it.
  void iterationWindowFollowsTheChosenRow() {
    auto window = MakeWindow();
    // x*x - 1,5 + x = 0: two roots whose courses differ (those of x*x = 2
    // mirror each other).
    main_.fields[Field::fni] = "x*x";
    main_.fields[Field::fni1] = "1,5+x";
    window->Button1()->click();
    QCOMPARE(window->res()->rowCount(), 2);
    Titer& iter = window->IterationWindow();
    QTableWidget* res = window->res();
    res->setCurrentCell(1, 0);
    // The row was chosen while the window was closed, so it must still be hidden.
    QVERIFY(!iter.isVisible());
    window->OpenIterations(1);
    const QImage second = iter.ChartImage();
    res->setCurrentCell(0, 0);
    QVERIFY(iter.heading()->text().startsWith(QStringLiteral("Отрезок 1: [")));
    QVERIFY(iter.ChartImage() != second);
    const BracketTrace& first = window->Search().Traces()[0];
    QCOMPARE(iter.ChartImage(),
             ConvergenceChart(first, 0.001L, iter.chart()->size(), iter.font()).Image());
    QCOMPARE(iter.bisection()->rowCount(), static_cast<int>(first.bisection.steps.size()));
    // Another column than before: what counts is the row. Going back to it has to give the same
    // chart as at first, pixel for pixel.
    res->setCurrentCell(1, 2);
    QVERIFY(iter.heading()->text().startsWith(QStringLiteral("Отрезок 2: [")));
    QCOMPARE(iter.ChartImage(), second);

    iter.close();
    res->setCurrentCell(0, 0);
    QVERIFY(!iter.isVisible());
  }

  // Both iteration tables copy with their headings: Ctrl+A and Ctrl+C every
  // step, the context menu the chosen steps or all of them.
  void iterationTablesCopyWithTheirHeadings() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    QVERIFY(QTest::qWaitForWindowActive(&iter));
    const QString headings = QStringLiteral("k\ta\tb\tc\tF(c)\tb − a\n");
    const QString firstStep = QStringLiteral("1\t1,4\t1,45\t1,425\t0,03063\t0,05\n");
    for (QTableWidget* table : {iter.bisection(), iter.chords()}) {
      QStringList menu;
      for (const QAction* action : table->actions()) menu << action->text();
      QCOMPARE(menu, QStringList({"Копировать", "Копировать всё"}));
      QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);

      QApplication::clipboard()->clear();
      table->setFocus();
      QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
      // Ctrl+A selected the steps, so this is the whole table and serves as the measure for
      // "Копировать всё" below.
      const QString all = QApplication::clipboard()->text();
      QVERIFY(all.startsWith(headings));
      // A line for the headings and one for each step, all ended by a line break, with five tabs
      // between six columns. The halving table with 6 steps has 7 line breaks and 35 tabs.
      QCOMPARE(all.count(QLatin1Char('\n')), table->rowCount() + 1);
      QCOMPARE(all.count(QLatin1Char('\t')), 5 * (table->rowCount() + 1));

      // Without a selection the second action must still give the whole table.
      table->clearSelection();
      table->actions().at(1)->trigger();
      QCOMPARE(QApplication::clipboard()->text(), all);
    }
    iter.bisection()->selectRow(0);
    iter.bisection()->actions().at(0)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), headings + firstStep);
  }

  // "Сохранить диаграмму…" writes the chart as it is shown with a title line
  // of the equation and the bracket; ".png" is added to a name without one; a
  // file that cannot be written is reported.
  void saveChartWritesThePictureShown() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    QCOMPARE(iter.saveChart()->text(), QStringLiteral("Сохранить диаграмму…"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Takes the place of the file dialog. The name is given without an ending, and the file is
    // then looked for as "chart.png".
    iter.SetSavePathPrompt([&](QWidget*) { return folder.filePath(QStringLiteral("chart")); });
    iter.saveChart()->click();
    const QImage saved(folder.filePath(QStringLiteral("chart.png")));
    const QImage titled =
        ConvergenceChart(window->Search().Traces().at(1), 0.001L, iter.chart()->size(), iter.font(),
                         "x*x-2=0, отрезок 2: [1,4; 1,45]")
            .Image();
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), titled);
    // The title line belongs to the saved file alone; the chart in the window is drawn without it.
    QVERIFY(titled != iter.ChartImage());
    QVERIFY(windowMessages_.Messages().empty());
    QCOMPARE(iter.SaveFolder(), folder.path());

    // Cancelled: nothing written, nothing said.
    iter.SetSavePathPrompt([](QWidget*) { return QString(); });
    iter.saveChart()->click();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"chart.png"});
    QVERIFY(windowMessages_.Messages().empty());

    // The folder does not exist, so the file cannot be created. The message has to name the full
    // path, and the window stays open afterwards.
    const QString missing = folder.filePath(QStringLiteral("no such folder/c.png"));
    iter.SetSavePathPrompt([&](QWidget*) { return missing; });
    iter.saveChart()->click();
    QCOMPARE(windowMessages_.Messages().size(), 1u);
    const RecordingMessageSink::Message& message = windowMessages_.Messages()[0];
    QCOMPARE(message.kind, MessageKind::Error);
    QVERIFY2(QString::fromStdString(message.text)
                 .startsWith(QStringLiteral("Не удалось сохранить диаграмму в файл «") + missing +
                             QStringLiteral("»: файл не удалось создать")),
             message.text.c_str());
    QVERIFY(iter.isVisible());
  }

  // The dialog offers "диаграмма.png" in the working directory at first,
  // then in the folder of the last chart saved.
  void saveChartDialogOffersTheNameAndKeepsTheFolder() {
    auto window = MakeWindow();
    RunWorkedExample(*window);
    window->OpenIterations(1);
    Titer& iter = window->IterationWindow();
    // An empty function switches back from a substitute prompt to the window's own file dialog.
    iter.SetSavePathPrompt({});
    QString title;
    QStringList filters;
    QString suffix;
    QStringList offered;
    QTemporaryDir folder;
    // The dialog is modal and SaveChartClick returns only after it has closed, so the timer is set
    // beforehand and fires in the dialog's own event loop. If no dialog is found, the texts stay
    // empty and the comparisons after the call fail.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      offered = dialog->selectedFiles();
      dialog->selectFile(folder.filePath(QStringLiteral("saved.png")));
      // accept() is protected in QFileDialog; called by name through the meta object it can still
      // be reached.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    iter.SaveChartClick();
    QCOMPARE(title, QStringLiteral("Сохранить диаграмму"));
    QCOMPARE(filters, QStringList{"Изображения PNG (*.png)"});
    QCOMPARE(suffix, QStringLiteral("png"));
    QCOMPARE(offered, QStringList{QDir::current().absoluteFilePath("диаграмма.png")});
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("saved.png"))));
    QCOMPARE(iter.SaveFolder(), folder.path());

    QString offeredFolder;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      offeredFolder = dialog->directory().absolutePath();
      // Rejected, so nothing is written the second time; just the folder the dialog opened in is
      // of interest.
      QMetaObject::invokeMethod(dialog, "reject");
    });
    iter.SaveChartClick();
    QCOMPARE(offeredFolder, folder.path());
    QVERIFY(windowMessages_.Messages().empty());
  }
};

}  // namespace tracelon

// Makes a QApplication, which the widgets need, and runs the private slots. It stands outside the
// namespace because it defines main.
QTEST_MAIN(tracelon::TcorTest)
#include "TcorTest.moc"
