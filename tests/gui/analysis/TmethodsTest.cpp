/*
 * Drives the window of root-finding methods ("Методы") through the analysis window that opens it,
 * and checks what its widgets show. A test first runs an analysis on two formulas, F being the
 * first minus the second, then opens the lab for one row of the results table and works it through
 * its fields and buttons. Expected texts and pictures come partly from literals and partly from
 * the lab's own functions (LabRows, LabStatusLine, the chart builders), so a test checks that the
 * window shows what those give. Warnings land in windowMessages_, which the tests count. Row 0 and
 * row 1 of the analysis of x*x and 2 are the brackets of the negative and the positive root.
 */
#include "gui/analysis/Tmethods.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "AnalysisWindowTest.h"
#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "gui/QtMessageSink.h"
#include "gui/analysis/Tcor.h"
#include "messages/RecordingMessageSink.h"
#include "roots/lab/LabCharts.h"
#include "roots/lab/LabText.h"

namespace tracelon {

class TmethodsTest : public testing::AnalysisWindowTest {
  Q_OBJECT

  // The analysis window after "Вычислить" on F1 `f1` and F2 `f2`.
  std::unique_ptr<Tcor> Analysis(const char* f1, const char* f2) {
    // The click on "Вычислить" starts the run, so both formula fields must be filled before it.
    // The caller owns the window and keeps it in a local for as long as it uses the lab taken from
    // it.
    auto window = std::make_unique<Tcor>(unit_, main_);
    main_.fields[Field::fni] = f1;
    main_.fields[Field::fni1] = f2;
    window->Button1()->click();
    return window;
  }

  // Titles come in tab order, so comparing the list checks the order of the tabs as well as their
  // names.
  static QStringList TabTitles(const QTabWidget* tabs) {
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    return titles;
  }

 private slots:
  // Qt Test calls init before each test function and each data row, and cleanup after it, so no
  // test sees the windows or messages of another.
  void init() { StartAnalysis(); }
  void cleanup() { StopAnalysis(); }

  // Nothing of the lab exists until asked for; the results table's "Методы…"
  // opens it for the current row and the iteration window's for its own, with
  // the row's bracket, the run's epsilon and decimals, and every method run.
  void openedFromTheResultsTableAndTheIterationWindow() {
    auto analysis = Analysis("x*x", "2");
    QVERIFY(analysis->MethodsWindow() == nullptr);
    QCOMPARE(analysis->ShowMethods()->text(), QStringLiteral("Методы…"));
    QVERIFY(analysis->res()->actions().contains(analysis->ShowMethods()));
    // The action works on the current row, so the row is chosen before the trigger. Row 1 is the
    // positive root, 1.414…
    analysis->res()->setCurrentCell(1, 0);
    analysis->ShowMethods()->trigger();
    Tmethods* lab = analysis->MethodsWindow();
    QVERIFY(lab != nullptr);
    QVERIFY(lab->isVisible());
    QCOMPARE(lab->windowTitle(), QStringLiteral("Методы"));
    // F changes sign between these bounds: 1.4² - 2 = -0.04 and 1.45² - 2 = 0.1025. The fields use
    // the decimal comma.
    QCOMPARE(lab->from()->text(), QStringLiteral("1,4"));
    QCOMPARE(lab->to()->text(), QStringLiteral("1,45"));
    QCOMPARE(lab->epsilon()->text(), QStringLiteral("0,001"));
    QCOMPARE(lab->decimals()->text(), QStringLiteral("4"));
    QVERIFY(lab->Result().has_value());
    QCOMPARE(lab->first()->text(), QStringLiteral("F′(x) = x+x"));
    QCOMPARE(lab->second()->text(), QStringLiteral("F″(x) = 2"));
    QCOMPARE(lab->reading()->text(), QStringLiteral("F(x) = x*x-2"));
    // At b = 1.45 the product is 0.1025 · 2 > 0, while at a = 1.4 it is -0.04 · 2 < 0, so b is the
    // end that the text must name.
    QVERIFY(lab->conditions()->text().contains(QStringLiteral("F·F″ > 0 на конце b = 1,45.")));
    QStringList titles;
    for (LabMethod method : LabMethods) titles << QString::fromUtf8(LabMethodName(method).data());
    // The tabs of the methods stand first, in the order of LabMethods; these four follow them.
    titles << QStringLiteral("Сравнение") << QStringLiteral("Сходимость")
           << QStringLiteral("Порядок") << QStringLiteral("Построение");
    QCOMPARE(TabTitles(lab->tabs()), titles);
    QCOMPARE(windowMessages_.Messages().size(), std::size_t{0});

    // The iteration window of the first row asks for its own bracket.
    lab->close();
    // The lab was closed just before, so its being visible further down proves that the button in
    // the iteration window opened it again. The same pointer is used on: closing hides the window
    // and does not delete it.
    analysis->OpenIterations(0);
    Titer& iter = analysis->IterationWindow();
    QCOMPARE(iter.methods()->text(), QStringLiteral("Методы…"));
    iter.methods()->click();
    QVERIFY(lab->isVisible());
    // The bracket of the negative root, with the smaller bound still in "from".
    QCOMPARE(lab->from()->text(), QStringLiteral("-1,45"));
    QCOMPARE(lab->to()->text(), QStringLiteral("-1,4"));

    // A new run replaces what the lab showed: it closes.
    analysis->Button1()->click();
    QVERIFY(!lab->isVisible());
  }

  // A method's table, status and order lines as the lab's texts give them,
  // the row a method failed at marked, and the comparison of all methods.
  void tablesShowTheCourseOfEachMethod() {
    auto analysis = Analysis("x*x", "2");
    analysis->OpenMethods(1);
    Tmethods& lab = *analysis->MethodsWindow();
    // This is a reference into the lab's present result, and newton below refers into it too. Both
    // are read only before the second press of the compute button, which puts another result in
    // place.
    const LabResult& result = *lab.Result();
    const LabMethodResult& newton = result.methods[3];
    // Index 3 is relied on twice more: row 3 of the comparison and, in the construction test,
    // entry 3 of the method list.
    QCOMPARE(newton.method, LabMethod::Newton);
    const std::vector<LabRow> rows = LabRows(newton, -4);
    QTableWidget* table = lab.table(LabMethod::Newton);
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("F′(x)"));
    // A failed QCOMPARE leaves the test function, so the loop runs only when the table has as many
    // rows as LabRows gave, and the indexing of rows stays in range.
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < table->columnCount(); ++column) {
        QCOMPARE(table->item(row, column)->text(),
                 QString::fromStdString(
                     rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
      }
    }
    // Newton starts from the end where F·F″ > 0, here b = 1,45.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1,45"));
    QCOMPARE(lab.status(LabMethod::Newton)->text(), QString::fromStdString(LabStatusLine(newton)));
    QCOMPARE(lab.order(LabMethod::Newton)->text(), QStringLiteral("p ≈ 1,99 (теория 2)"));
    // isVisibleTo asks whether the button would show if the lab did. Plain isVisible is also false
    // for a button on a tab that is not in front, and would prove nothing here.
    QVERIFY(!lab.goOn(LabMethod::Newton)->isVisibleTo(&lab));
    QCOMPARE(lab.comparison()->rowCount(), static_cast<int>(LabMethods.size()));
    QCOMPARE(lab.comparison()->item(3, 0)->text(), QStringLiteral("Касательные (Ньютон)"));
    QCOMPARE(lab.comparison()->item(3, 5)->text(), QStringLiteral("1,99"));

    // Newton from 0 on [-1; 2] meets F′ = 0 at once: its only row is marked.
    lab.from()->setText(QStringLiteral("-1"));
    lab.to()->setText(QStringLiteral("2"));
    // The start is switched to a given value so that x0 = 0 from the next field is used. There
    // F′(0) = 0 + 0 = 0, so the first step has nothing to divide by, although the bracket itself
    // is good: F(-1) = -1 and F(2) = 2.
    lab.start()->setCurrentIndex(static_cast<int>(LabStart::Value));
    lab.startValue()->setText(QStringLiteral("0"));
    lab.computeButton()->click();
    QTableWidget* failed = lab.table(LabMethod::Newton);
    QCOMPARE(failed->rowCount(), 1);
    QVERIFY(failed->item(0, 0)->background().color() != QColor(Qt::white));
    QCOMPARE(failed->item(0, 0)->toolTip(), QStringLiteral("← производная равна нулю"));
    QVERIFY(lab.status(LabMethod::Newton)
                ->text()
                .endsWith(QStringLiteral("Остановка: производная равна нулю.")));
  }

  // Every table of the lab copies with its headings, tab-separated: the
  // context menu's "Копировать всё" every row, Ctrl+C the rows chosen.
  void everyTableCopiesWithItsHeadings() {
    auto analysis = Analysis("x*x", "2");
    analysis->OpenMethods(1);
    Tmethods& lab = *analysis->MethodsWindow();
    // Builds the heading line as a copy should carry it: the column titles joined by tabs and
    // closed by a line feed.
    const auto headings = [](const QTableWidget* table) {
      QStringList texts;
      for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
      return texts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    for (QTableWidget* table : {lab.table(LabMethod::Newton), lab.comparison()}) {
      QStringList menu;
      for (const QAction* action : table->actions()) menu << action->text();
      // The order matters as well as the texts: below, action 0 is triggered for the chosen rows
      // and action 1 for the whole table.
      QCOMPARE(menu, QStringList({"Копировать", "Копировать всё"}));
      // The clipboard is emptied for each table, so that what an earlier copy left there cannot
      // pass for this one's.
      QApplication::clipboard()->clear();
      table->actions().at(1)->trigger();
      const QString all = QApplication::clipboard()->text();
      QVERIFY(all.startsWith(headings(table)));
      // Each line ends with a line feed, the last one too: a table of three rows gives 1 + 3 = 4.
      QCOMPARE(all.count(QLatin1Char('\n')), table->rowCount() + 1);
    }
    QTableWidget* newton = lab.table(LabMethod::Newton);
    newton->selectRow(0);
    newton->actions().at(0)->trigger();
    QStringList first;
    for (int column = 0; column < newton->columnCount(); ++column)
      first << newton->item(0, column)->text();
    QCOMPARE(QApplication::clipboard()->text(),
             headings(newton) + first.join(QLatin1Char('\t')) + QLatin1Char('\n'));
  }

  // Bad input is told in Russian and changes nothing: not the fields' last
  // result, not the tables.
  void badInputIsToldAndChangesNothing_data() {
    // "field" is the object name of the line edit to spoil, "text" what is typed into it, and
    // "message" the whole warning expected.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("bound") << "from"
                           << "abc"
                           << "Начало отрезка «от» не является числом: «abc».";
    // With 15 significant digits a number such as 1,4 has one digit before the comma and 14 after
    // it, so neighbouring values of x lie 1E-14 apart and 1E-16 cannot be reached.
    QTest::newRow("epsilon") << "epsilon"
                             << "1E-16"
                             << "Точность epsilon = 1E-16 недостижима на отрезке [1,4; 1,45]: x "
                                "записывается 15 значащими цифрами, и точки ближе 1E-14 для F "
                                "неразличимы. Возьмите epsilon не меньше 1E-14.";
    QTest::newRow("x0") << "startValue"
                        << "2"
                        << "Начальное приближение x0 = 2 лежит вне отрезка [1,4; 1,45].";
    QTest::newRow("phi") << "phi"
                         << "sin"
                         << "φ(x) = «sin» не является формулой: её не удаётся вычислить ни при "
                            "каком x.";
    QTest::newRow("decimals") << "decimals"
                              << "x"
                              << "Знаков после запятой: целое число от 0 до 18.";
  }
  void badInputIsToldAndChangesNothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto analysis = Analysis("x*x", "2");
    analysis->OpenMethods(1);
    Tmethods& lab = *analysis->MethodsWindow();
    // A good run on a known bracket comes first, so that there is a result and a status line for
    // the bad input to leave alone.
    lab.from()->setText(QStringLiteral("1,4"));
    lab.to()->setText(QStringLiteral("1,45"));
    lab.computeButton()->click();
    // Taken as a copy, not a reference: a reference would follow any change of the lab's result,
    // and the comparison at the end would compare it with itself.
    const LabResult before = *lab.Result();
    const QString status = lab.status(LabMethod::Newton)->text();
    // The field for x0 counts only while the start is a given value, so this row needs the switch;
    // the other rows keep the start as it was.
    if (field == QStringLiteral("startValue")) {
      lab.start()->setCurrentIndex(static_cast<int>(LabStart::Value));
    }
    lab.findChild<QLineEdit*>(field)->setText(text);
    // Cleared after the good run, so the one message counted below comes from the bad input alone.
    windowMessages_.Clear();
    lab.computeButton()->click();
    QCOMPARE(windowMessages_.Messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(windowMessages_.Messages()[0].text), message);
    QCOMPARE(windowMessages_.Messages()[0].kind, MessageKind::Warning);
    QCOMPARE(lab.Result()->settings.a, before.settings.a);
    QCOMPARE(lab.Result()->methods.size(), before.methods.size());
    QCOMPARE(lab.status(LabMethod::Newton)->text(), status);
  }

  // ln x on [0,5; 3] from 3: Newton leaves the bracket; "Продолжить" lets it
  // go on, to where F cannot be evaluated.
  void goOnFollowsTheIterationPastTheBracket() {
    auto analysis = Analysis("ln(x)", "0");
    analysis->OpenMethods(0);
    Tmethods& lab = *analysis->MethodsWindow();
    lab.from()->setText(QStringLiteral("0,5"));
    lab.to()->setText(QStringLiteral("3"));
    lab.start()->setCurrentIndex(static_cast<int>(LabStart::Value));
    lab.startValue()->setText(QStringLiteral("3"));
    // Newton alone stays checked, which leaves one method tab and the four common ones: the 5
    // counted below.
    for (LabMethod method : LabMethods)
      lab.methodBox(method)->setChecked(method == LabMethod::Newton);
    // The first step from 3 gives x1 = 3 - 3·ln 3 ≈ -0.3, left of 0,5. Going on from there needs
    // ln of a negative number, so the continued run stops because F has no value.
    lab.computeButton()->click();
    QCOMPARE(lab.tabs()->count(), 5);
    QVERIFY(lab.status(LabMethod::Newton)
                ->text()
                .contains(QStringLiteral("итерация вышла за отрезок")));
    QVERIFY(lab.goOn(LabMethod::Newton)->isVisibleTo(&lab));
    lab.goOn(LabMethod::Newton)->click();
    QVERIFY(lab.status(LabMethod::Newton)->text().contains(QStringLiteral("F не вычисляется")));
    // Once the run has been continued, the button is no longer offered.
    QVERIFY(!lab.goOn(LabMethod::Newton)->isVisibleTo(&lab));
    QVERIFY(lab.notes(LabMethod::Newton)->text().contains(QStringLiteral("продолжена за ним")));
  }

  // "Шаг" and "Назад" move the construction through the method's rows, each
  // picture that of ConstructionChart; the saved chart carries the equation
  // and the bracket.
  void constructionStepsAndTheSavedChart() {
    auto analysis = Analysis("x*x", "2");
    analysis->OpenMethods(1);
    Tmethods& lab = *analysis->MethodsWindow();
    lab.resize(Tmethods::DefaultWidth, Tmethods::DefaultHeight);
    // The page has to be in front and the events handled before a picture is taken: the chart is
    // drawn to the size of its widget, and the layout sets that size only then.
    lab.tabs()->setCurrentWidget(lab.construction()->parentWidget());
    QCoreApplication::processEvents();
    lab.constructionMethod()->setCurrentIndex(3);  // Newton: x0, x1, x2
    QCOMPARE(lab.ConstructionStep(), 1);
    QVERIFY(!lab.backButton()->isEnabled());
    // The picture of step 1 is kept, to be compared after stepping forward twice and back twice.
    const QImage first = lab.ConstructionImage();
    lab.stepButton()->click();
    QCOMPARE(lab.ConstructionStep(), 2);
    QVERIFY(lab.ConstructionImage() != first);
    // The picture depends on the widget's size and the lab's font, so the expected chart is built
    // with both taken from the lab.
    QCOMPARE(lab.ConstructionImage(), ConstructionChart(*lab.Result(), LabMethod::Newton, 2,
                                                        lab.construction()->size(), lab.font())
                                          .Image());
    lab.stepButton()->click();
    QCOMPARE(lab.ConstructionStep(), 3);
    // Step 3 is the last for three rows; the button is disabled there, as "Назад" is at step 1.
    QVERIFY(!lab.stepButton()->isEnabled());
    lab.backButton()->click();
    lab.backButton()->click();
    QCOMPARE(lab.ConstructionImage(), first);

    lab.tabs()->setCurrentWidget(lab.convergenceChart());
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The prompt is replaced so that no file dialog opens and blocks the test. The path it returns
    // has no extension, and the file is then looked for as lab.png, so saving must add it.
    lab.SetSavePathPrompt([&](QWidget*) { return folder.filePath(QStringLiteral("lab")); });
    lab.saveChart()->click();
    const QImage saved(folder.filePath(QStringLiteral("lab.png")));
    QVERIFY(!saved.isNull());
    // An image loaded from PNG may have another pixel format, and QImage counts images of
    // different formats as unequal, hence the conversion.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), lab.SavedChart());
    QCOMPARE(lab.SavedChart(), LabConvergenceChart(*lab.Result(), lab.SavedChart().size(),
                                                   lab.font(), "x*x-2=0, отрезок [1,4; 1,45]")
                                   .Image());
    QCOMPARE(windowMessages_.Messages().size(), std::size_t{0});
  }
};

}  // namespace tracelon

QTEST_MAIN(tracelon::TmethodsTest)
#include "TmethodsTest.moc"
