// The file a window saves a report to: Qt's own file dialog with the types
// "Документ PDF (*.pdf)" and "Страница HTML (*.html *.htm)", PDF first. The
// type chosen in the dialog gives the file's extension and its format; a
// name typed with ".pdf", ".html" or ".htm" is saved in that format.
#pragma once

#include <QString>
#include <functional>

#include "roots/report/ReportFile.h"

class QWidget;

namespace tracelon {

class ReportFileChooser {
 public:
  ReportFileChooser();

  // Where and how to save.
  struct Target {
    QString path;  // empty when cancelled
    ReportFormat format = ReportFormat::Pdf;
  };

  // Asks for the file instead of the dialog (the tests): the path typed, its
  // format by its extension; an empty prompt puts the dialog back.
  using Prompt = std::function<QString(QWidget* parent)>;
  void SetPrompt(Prompt prompt);

  // The file to save to, ".pdf" or ".html" added to a name without an
  // extension; an empty path when cancelled.
  Target Ask(QWidget* parent);

  // Where the dialog opens: the folder of the last report saved while the
  // program runs, at first the working directory.
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
  Prompt prompt_;
};

}  // namespace tracelon
