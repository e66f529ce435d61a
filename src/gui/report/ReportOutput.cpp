/*
 * Takes a report from the user's choice of file or printer to the finished output. Save and Print
 * ask first and call the maker only after a choice, so cancelling costs no report. Making and
 * writing run inside a Working scope that reports busy and then idle, and a failure is shown once
 * that scope has closed. One printer, created on first use, serves every print.
 */
#include "gui/report/ReportOutput.h"

#include <QPrintDialog>
#include <QPrinter>
#include <utility>
#include <vector>

#include "gui/QtMessageSink.h"
#include "roots/report/ReportFile.h"
#include "roots/report/ReportPages.h"
#include "roots/report/ReportPdf.h"

namespace tracelon {

// The printer's state is checked as well as the result of painting. The text in failure is set
// only when false is returned, and names the output file if one is set, otherwise the printer.
bool PrintReport(const ReportDocument& document, QPrinter& printer, std::string& failure) {
  const ReportPages pages(document, printer);
  if (pages.Paint(printer) && printer.printerState() != QPrinter::Error) return true;
  failure =
      printer.outputFileName().isEmpty()
          ? "Не удалось напечатать отчёт на принтере «" + printer.printerName().toStdString() + "»."
          : "Не удалось напечатать отчёт в файл «" + printer.outputFileName().toStdString() + "».";
  return false;
}

namespace {

// The types of the file dialog, in the order of ReportFormat.
std::vector<PictureFileChooser::FileType> ReportTypes() {
  return {{QStringLiteral("Документ PDF (*.pdf)"), {QStringLiteral("pdf")}},
          {QStringLiteral("Страница HTML (*.html *.htm)"),
           {QStringLiteral("html"), QStringLiteral("htm")}}};
}

}  // namespace

ReportOutput::ReportOutput()
    : files_(QStringLiteral("Сохранить отчёт"), QStringLiteral("отчёт.pdf"), ReportTypes()) {}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
ReportOutput::~ReportOutput() = default;

void ReportOutput::SetWorking(std::function<void(bool)> working) { working_ = std::move(working); }

namespace {

// The report is being made and written while it lives.
class Working {
 public:
  explicit Working(const std::function<void(bool)>& working) : working_(working) {
    if (working_) working_(true);
  }
  // Runs on an exception from the maker as well, so the busy state cannot stick.
  ~Working() {
    if (working_) working_(false);
  }
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

 private:
  // A reference, so the function passed in must outlive this object.
  const std::function<void(bool)>& working_;
};

}  // namespace

void ReportOutput::SetPrintPrompt(PrintPrompt prompt) { printPrompt_ = std::move(prompt); }

QPrinter& ReportOutput::Printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageLayout(ReportPageLayout());
    printer_->setDocName(QStringLiteral("Отчёт Tracelon"));
  }
  return *printer_;
}

void ReportOutput::Save(QWidget* parent, const Maker& make) {
  const QString path = files_.Ask(parent);
  if (path.isEmpty()) return;
  // Type 1 is the HTML entry's place in ReportTypes; the two must change together.
  const ReportFormat format = files_.Type() == 1 ? ReportFormat::Html : ReportFormat::Pdf;
  std::string failure;
  bool saved = false;
  {
    // The inner block ends the busy state before the message box opens.
    const Working working(working_);
    saved = SaveReport(make(), format, path.toStdString(), failure);
  }
  if (!saved) WindowMessages().ShowMessageBox(failure, MessageKind::Error);
}

void ReportOutput::Print(QWidget* parent, const Maker& make) {
  QPrinter& printer = Printer();
  if (printPrompt_) {
    if (!printPrompt_(printer, parent)) return;
  } else {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    if (dialog.exec() != QDialog::Accepted) return;
  }
  std::string failure;
  bool printed = false;
  {
    const Working working(working_);
    printed = PrintReport(make(), printer, failure);
  }
  if (!printed) WindowMessages().ShowMessageBox(failure, MessageKind::Error);
}

}  // namespace tracelon
