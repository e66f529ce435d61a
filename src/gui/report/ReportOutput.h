// "Сохранить отчёт…" and "Печать…" of the windows: the report asked for,
// made and saved to the file chosen (PDF or HTML), or printed on the printer
// chosen in the system's print dialog. One for the whole program, so that
// the dialogs remember the folder and the printer from window to window.
// Failures are shown in a message box that names the file or printer and the
// reason; an old file of the name keeps its bytes.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "gui/PictureFiles.h"
#include "roots/report/ReportDocument.h"

class QPrinter;
class QWidget;

namespace tracelon {

// Paints the report on the printer as on the pages of the PDF file. False,
// with the message for the user, when the printer fails.
bool PrintReport(const ReportDocument& document, QPrinter& printer, std::string& failure);

class ReportOutput {
 public:
  ReportOutput();
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  using Maker = std::function<ReportDocument()>;

  // Told true while a report is made and written or printed, false after:
  // the windows show the wait window meanwhile.
  void SetWorking(std::function<void(bool working)> working);

  // Asks for the file, then makes the report and saves it.
  void Save(QWidget* parent, const Maker& make);
  // Asks for the printer, then makes the report and prints it.
  void Print(QWidget* parent, const Maker& make);

  // The file dialog: "Документ PDF (*.pdf)" and "Страница HTML (*.html
  // *.htm)", "отчёт.pdf" proposed.
  PictureFileChooser& Files() { return files_; }
  // Sets the printer up instead of the print dialog (the tests); false
  // means cancelled. An empty prompt puts the dialog back.
  using PrintPrompt = std::function<bool(QPrinter& printer, QWidget* parent)>;
  void SetPrintPrompt(PrintPrompt prompt);

  // The printer the reports are printed on: A4 upright with the report's
  // margins until the print dialog changes it.
  QPrinter& Printer();

 private:
  PictureFileChooser files_;
  PrintPrompt printPrompt_;
  std::function<void(bool)> working_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace tracelon
