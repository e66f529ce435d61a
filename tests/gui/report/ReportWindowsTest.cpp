// "Сохранить отчёт…" and "Печать…" of the main, analysis and iteration
// windows, with the windows started as the program starts them: what each
// report holds, the file dialog's types, the print path through QPrinter to a
// PDF file, and the failures shown in a message box.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

#include "HtmlElements.h"
#include "ProgramWindowsTest.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "gui/QtMessageSink.h"
#include "gui/analysis/Tcor.h"
#include "gui/analysis/Titer.h"
#include "gui/main/Tmain.h"
#include "messages/RecordingMessageSink.h"

using tracelon::MessageKind;
using tracelon::RecordingMessageSink;

namespace {

// Looked up at each call and not kept, because init() starts the windows again for each test.
tracelon::Tmain& Main() { return *tracelon::Windows().main; }
tracelon::Tcor& Cor() { return *tracelon::Windows().cor; }

// A poppler tool's output for the file; the blanks of a laid out line
// squeezed to one.
QString Poppler(const QString& tool, const QStringList& arguments) {
  // Runs the tool to its end and gives its standard output. A tool that does not start, takes over
  // 60 seconds or exits with a nonzero code gives an empty string, in which no expected text is
  // found.
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  QString text = QString::fromUtf8(process.readAllStandardOutput());
  // Only blanks are squeezed. Line breaks stay, because callers split the lists on them. A table
  // row can then be matched as "1,4 1,45 1,4145 1,4142" whatever the width of its columns.
  text.replace(QRegularExpression(" +"), " ");
  return text;
}

QString PdfText(const QString& path) { return Poppler("pdftotext", {"-layout", path, "-"}); }

// "page:WIDTHxHEIGHT" of every picture in the PDF.
QStringList PdfPictures(const QString& path) {
  QStringList pictures;
  const QStringList lines = Poppler("pdfimages", {"-list", path}).split('\n');
  // The list of pdfimages opens with a line of headings and a line of dashes, so the pictures
  // start at index 2.
  for (int i = 2; i < lines.size(); ++i) {
    // The page number is right-aligned: without trimming, a leading blank would make cells[0]
    // empty and shift the columns. Cells 0, 3 and 4 are the page, the width and the height.
    const QStringList cells = lines[i].trimmed().split(' ');
    // The empty piece after the last line break splits into a single cell and is dropped here.
    if (cells.size() > 4) pictures << cells[0] + ":" + cells[3] + "x" + cells[4];
  }
  return pictures;
}

// Reports a file that cannot be opened through the same error string that HtmlElements fills, so a
// caller has one check to make before using the elements.
std::vector<tracelon::testing::HtmlElement> HtmlPage(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = "no file";
    return {};
  }
  return tracelon::testing::HtmlElements(file.readAll(), error);
}

}  // namespace

// Qt Test runs the private slots by name: initTestCase() once, then init() and cleanup() around
// each test. The tests therefore do not depend on each other's windows, prompts or search results.
class ReportWindowsTest : public tracelon::testing::ProgramWindowsTest {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void mainWindowSavesTheWholeReport();
  void beforeAnySearchTheReportSaysNoRootWasFound();
  void eachWindowPrintsWhatItShows();
  void theFileDialogOffersPdfAndHtml();
  void thePrintDialogPrintsToTheFileChosen();
  void failuresAreShownWithTheFile();

 private:
  // x*x against 2, searched in the analysis window.
  void SearchWorkedExample();
};

void ReportWindowsTest::initTestCase() { PrepareProgram(); }

void ReportWindowsTest::init() { StartWindows(); }

void ReportWindowsTest::cleanup() { StopWindows(); }

void ReportWindowsTest::SearchWorkedExample() {
  Type(Main().fni(), "x*x");
  Type(Main().fni1(), "2");
  Main().Button3()->click();
  Cor().Button1()->click();
  // x*x = 2 has the roots -1,4142 and 1,4142, one row each. The tests rely on this order: row 0 is
  // the negative root, row 1 the positive one.
  QCOMPARE(Cor().res()->rowCount(), 2);
  QVERIFY(recorder_.Messages().empty());
}

void ReportWindowsTest::mainWindowSavesTheWholeReport() {
  SearchWorkedExample();
  // A name without an extension is a PDF file.
  Cor().Reports().Files().SetPrompt([this](QWidget*) { return Path("report"); });
  // The spy must exist before the action is triggered, or it would miss the signals sent while the
  // report is made.
  QSignalSpy waiting(&Main(), &tracelon::Tmain::WaitWanted);
  Main().SaveReport1()->trigger();
  QVERIFY(recorder_.Messages().empty());
  // The wait window while the report was made.
  QCOMPARE(waiting.count(), 2);
  QCOMPARE(waiting[0][0].toBool(), true);
  QCOMPARE(waiting[1][0].toBool(), false);
  const QString text = PdfText(Path("report.pdf"));
  // With h = 0,05 the positive root lies in [1,4; 1,45], since 1,4 squared is 1,96 and 1,45
  // squared is 2,1025. The table rows are written with single blanks, as Poppler() leaves them.
  for (const char* want :
       {"F1(x) = x*x", "F2(x) = 2", "Уравнение: x*x-2=0", "Шаг: 0,001", "h = 0,05, epsilon = 0,001",
        "Результат (всего корней 2)", "-1,45 -1,4 -1,4145 -1,4142", "1,4 1,45 1,4145 1,4142",
        "Отрезок 1: [-1,45; -1,4]", "Отрезок 2: [1,4; 1,45]", "Метод деления", "Метод хорд",
        "Итераций: 9, вычислений F: 43"}) {
    QVERIFY2(text.contains(QString::fromUtf8(want)), want);
  }
  QCOMPARE(PdfPictures(Path("report.pdf")).value(0), QString("1:550x300"));
  // One plot and two pictures for each of the two roots: 1 + 2 * 2 = 5. With a single root chosen,
  // further down, the count is 1 + 2 = 3.
  QCOMPARE(PdfPictures(Path("report.pdf")).size(), 5);

  // The rows selected in the table choose the roots; an HTML name gives HTML,
  // its plot the box as drawn, marks and all.
  Cor().res()->selectRow(1);
  Cor().Reports().Files().SetPrompt([this](QWidget*) { return Path("chosen.html"); });
  Main().SaveReport1()->trigger();
  QString error;
  const auto page = HtmlPage(Path("chosen.html"), error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QString texts;
  std::vector<QImage> pictures;
  for (const auto& element : page) {
    // The line break keeps the texts of neighbouring elements from running together into a match
    // that is not on the page.
    texts += element.text + "\n";
    if (element.name == "img") pictures.push_back(tracelon::testing::DataPicture(element));
  }
  QVERIFY(texts.contains("Отрезок 2: [1,4; 1,45]"));
  QVERIFY(!texts.contains("Отрезок 1:"));
  QCOMPARE(pictures.size(), size_t(3));
  // QImage compares the format as well as the pixels, so the picture from the page is converted
  // before the comparison.
  QCOMPARE(pictures[0].convertToFormat(QImage::Format_RGB32), Main().Unit().dr.ToImage());
  QCOMPARE(Cor().Reports().Files().Folder(), workDir_.path());
  QVERIFY(recorder_.Messages().empty());
}

void ReportWindowsTest::beforeAnySearchTheReportSaysNoRootWasFound() {
  Type(Main().fni(), "sin(x)");
  // Draws without searching, so the report has a plot but no roots to describe.
  Main().drawClick();
  Cor().Reports().Files().SetPrompt([this](QWidget*) { return Path("plot.pdf"); });
  Main().SaveReport1()->trigger();
  QVERIFY(recorder_.Messages().empty());
  const QString text = PdfText(Path("plot.pdf"));
  QVERIFY(text.contains("F1(x) = sin(x)"));
  QVERIFY(text.contains("Корни не найдены: поиск корней ещё не выполнялся."));
  // Comparing the whole list also proves that the plot is the sole picture, with none added for
  // roots.
  QCOMPARE(PdfPictures(Path("plot.pdf")), QStringList{"1:550x300"});
}

void ReportWindowsTest::eachWindowPrintsWhatItShows() {
  SearchWorkedExample();
  QString printedTo;
  // Stands in for the print dialog: it directs the printer to a PDF file and returns true, as an
  // accepted dialog would. printedTo is captured by reference, so each case below sets its own
  // file name before printing.
  Cor().Reports().SetPrintPrompt([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printedTo);
    return true;
  });
  // One way to print: the action that starts it, the texts its PDF must and must not hold, and its
  // number of pictures. The lacks lists show that a window prints its own part and not the whole
  // report.
  struct Case {
    const char* name;
    std::function<void()> print;
    QStringList has;
    QStringList lacks;
    int pictures;
  };
  const std::vector<Case> cases = {
      {"main window, Ctrl+P",
       [] {
         // The headless platform gave the focus to the analysis window.
         Main().activateWindow();
         // Activation arrives later, through the event loop, and a window's shortcut answers only
         // while the window is active. The key press must therefore wait for it.
         QVERIFY(QTest::qWaitForWindowActive(&Main()));
         QTest::keyClick(Main().fni(), Qt::Key_P, Qt::ControlModifier);
       },
       {"F1(x) = x*x", "Результат (всего корней 2)", "Отрезок 1:", "Отрезок 2:",
        "Условия на отрезке", "Касательные (Ньютон)", "Сравнение методов"},
       {},
       5},
      {"analysis window, Ctrl+P",
       [] {
         Cor().activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&Cor()));
         QTest::keyClick(Cor().res(), Qt::Key_P, Qt::ControlModifier);
       },
       {"F1(x) = x*x", "Результат (всего корней 2)", "-1,45 -1,4 -1,4145 -1,4142"},
       {"Отрезок 1:", "Метод деления"},
       0},
      {"iteration window, its button",
       [] {
         // The index counts from 0, so 1 opens the positive root, which the report calls "Отрезок
         // 2".
         Cor().OpenIterations(1);
         Cor().IterationWindow().print()->click();
       },
       {"F1(x) = x*x", "Отрезок 2: [1,4; 1,45]", "Метод деления", "Метод хорд"},
       {"Результат (всего корней 2)", "Отрезок 1:", "Касательные (Ньютон)"},
       1},
  };
  for (const Case& c : cases) {
    // The address difference is the index of the case, giving printed-0.pdf to printed-2.pdf. It
    // needs c to be a reference into the vector; a copy would have an unrelated address.
    printedTo = Path(QString("printed-%1.pdf").arg(&c - cases.data()));
    c.print();
    QVERIFY2(recorder_.Messages().empty(), c.name);
    const QString text = PdfText(printedTo);
    for (const QString& want : c.has) QVERIFY2(text.contains(want), qPrintable(c.name + want));
    for (const QString& not_ : c.lacks) QVERIFY2(!text.contains(not_), qPrintable(c.name + not_));
    QVERIFY2(text.contains(QRegularExpression("Стр\\. 1 из [1-9]")), c.name);
    QCOMPARE(PdfPictures(printedTo).size(), c.pictures);
    // A4, every font embedded.
    QVERIFY(Poppler("pdfinfo", {printedTo}).contains("Page size: 595 x 842 pts (A4)"));
    const QStringList fonts = Poppler("pdffonts", {printedTo}).split('\n', Qt::SkipEmptyParts);
    // The first two lines are headings. Without a font after them the loop below would pass with
    // nothing checked.
    QVERIFY(fonts.size() > 2);
    for (int i = 2; i < fonts.size(); ++i) {
      const QStringList cells = fonts[i].trimmed().split(' ');
      // Counted from the end, because a font type such as "CID TrueType" holds blanks. The last
      // five cells are emb, sub, uni and the two numbers of the object ID, so size - 5 is emb.
      QCOMPARE(cells.value(cells.size() - 5), QString("yes"));
    }
  }
  // Cancelled: nothing printed.
  Cor().Reports().SetPrintPrompt([](QPrinter&, QWidget*) { return false; });
  printedTo = Path("cancelled.pdf");
  Main().Print1()->trigger();
  QVERIFY(!QFile::exists(printedTo));
}

void ReportWindowsTest::theFileDialogOffersPdfAndHtml() {
  SearchWorkedExample();
  QString title;
  QStringList filters;
  QStringList offered;
  QStringList afterHtml;
  // Set before the trigger, which does not return until the modal dialog is closed. The timer
  // fires inside the dialog's own event loop and plays the user there.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    offered = dialog->selectedFiles();
    // The user picks the second type.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    if (types) {
      types->setCurrentIndex(1);
      // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
      // so it is sent by hand.
      emit types->activated(1);
    }
    afterHtml = dialog->selectedFiles();
    // Called by name through the meta-object, because QFileDialog declares accept() as protected.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Main().SaveReport1()->trigger();
  QCOMPARE(title, QString("Сохранить отчёт"));
  QCOMPARE(filters, QStringList({"Документ PDF (*.pdf)", "Страница HTML (*.html *.htm)"}));
  QCOMPARE(offered, QStringList{Path("отчёт.pdf")});
  QCOMPARE(afterHtml, QStringList{Path("отчёт.html")});
  QFile html(Path("отчёт.html"));
  QVERIFY(html.open(QIODevice::ReadOnly));
  // The contents are checked as well as the name, so a PDF under an HTML name would fail.
  QVERIFY(html.readAll().startsWith("<!DOCTYPE html>"));
  QVERIFY(!QFile::exists(Path("отчёт.pdf")));
  QVERIFY(recorder_.Messages().empty());
}

void ReportWindowsTest::thePrintDialogPrintsToTheFileChosen() {
  SearchWorkedExample();
  const QString path = Path("dialog.pdf");
  // The file is set on the printer before the dialog opens, and the .pdf suffix makes QPrinter
  // write PDF. The dialog is then accepted as it stands.
  Cor().Reports().Printer().setOutputFileName(path);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown = true;
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Main().Print1()->trigger();
  QVERIFY(shown);
  QVERIFY(recorder_.Messages().empty());
  QVERIFY(PdfText(path).contains("Результат (всего корней 2)"));
}

void ReportWindowsTest::failuresAreShownWithTheFile() {
  SearchWorkedExample();
  const QString missing = Path("нет такой папки/report.pdf");
  Cor().Reports().Files().SetPrompt([&](QWidget*) { return missing; });
  Main().SaveReport1()->trigger();
  Cor().Reports().SetPrintPrompt([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(missing);
    return true;
  });
  Main().Print1()->trigger();
  const auto& messages = recorder_.Messages();
  // Checked before messages[0] and messages[1] are read: QCOMPARE leaves the test when the count
  // differs. The save ran first, so its message is number 0.
  QCOMPARE(messages.size(), size_t(2));
  for (const auto& message : messages) QCOMPARE(message.kind, MessageKind::Error);
  // Compared only up to the opening bracket; the reason that follows it is left open.
  QVERIFY2(QString::fromStdString(messages[0].text)
               .startsWith("Не удалось сохранить отчёт в файл «" + missing +
                           "»: файл не удалось создать ("),
           messages[0].text.c_str());
  QCOMPARE(QString::fromStdString(messages[1].text),
           "Не удалось напечатать отчёт в файл «" + missing + "».");
  QVERIFY(!QFile::exists(missing));
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
