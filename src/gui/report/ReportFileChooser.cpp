/*
 * Asks for a report's path and settles its format, through a dialog or through an installed
 * prompt. Both routes end in Completed, where an extension the name already carries outranks the
 * type chosen. Ask then keeps the folder of the answer, which is where the next dialog opens. An
 * empty path stands for a cancelled question all the way through.
 */
#include "gui/report/ReportFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace tracelon {

namespace {

const char* const Title = "Сохранить отчёт";
const char* const FileName = "отчёт";
const char* const PdfFilter = "Документ PDF (*.pdf)";
const char* const HtmlFilter = "Страница HTML (*.html *.htm)";

QString Suffix(ReportFormat format) {
  return format == ReportFormat::Html ? QStringLiteral("html") : QStringLiteral("pdf");
}

// The format a name's own extension asks for, if it names one.
bool FormatOfSuffix(const QString& path, ReportFormat& format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("pdf")) {
    format = ReportFormat::Pdf;
    return true;
  }
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
    format = ReportFormat::Html;
    return true;
  }
  // The caller's format stays untouched here, so it can be preset with a default.
  return false;
}

// The path and the format, the format's extension added where the name has none.
ReportFileChooser::Target Completed(QString path, ReportFormat chosen) {
  if (path.isEmpty()) return {};
  ReportFormat format = chosen;
  // With PDF chosen, "a.htm" keeps its name and becomes HTML, "a" becomes "a.pdf", and "a.txt"
  // keeps its name but is written as PDF.
  if (!FormatOfSuffix(path, format) && QFileInfo(path).suffix().isEmpty()) {
    // "a." has an empty suffix too; the check gives "a.pdf" rather than "a..pdf".
    if (!path.endsWith(QLatin1Char('.'))) path += QLatin1Char('.');
    path += Suffix(format);
  }
  return {path, format};
}

ReportFileChooser::Target AskWithDialog(QWidget* parent, const QString& folder) {
  const QString pdf = QString::fromUtf8(PdfFilter);
  const QString html = QString::fromUtf8(HtmlFilter);
  QFileDialog dialog(parent, QString::fromUtf8(Title), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({pdf, html});
  dialog.setDefaultSuffix(Suffix(ReportFormat::Pdf));
  dialog.selectFile(QDir(folder).filePath(QString::fromUtf8(FileName) + QStringLiteral(".pdf")));
  // Another type gives the name its extension.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const ReportFormat format = filter == html ? ReportFormat::Html : ReportFormat::Pdf;
    dialog.setDefaultSuffix(Suffix(format));
    const QStringList typed = dialog.selectedFiles();
    ReportFormat named = format;
    // Only a name with a report extension of the other format is rewritten: "a.b.pdf" turns into
    // "a.b.html", while "a.htm" stays under the HTML type.
    if (!typed.isEmpty() && FormatOfSuffix(typed.constFirst(), named) && named != format) {
      const QFileInfo file(typed.constFirst());
      dialog.selectFile(file.completeBaseName() + QLatin1Char('.') + Suffix(format));
    }
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return Completed(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter() == html
                                                            ? ReportFormat::Html
                                                            : ReportFormat::Pdf);
}

}  // namespace

ReportFileChooser::ReportFileChooser() : folder_(QDir::currentPath()) {}

void ReportFileChooser::SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }

ReportFileChooser::Target ReportFileChooser::Ask(QWidget* parent) {
  const Target target =
      prompt_ ? Completed(prompt_(parent), ReportFormat::Pdf) : AskWithDialog(parent, folder_);
  // Cancelling leaves the folder as it was; a relative path from the prompt is resolved against
  // the working directory.
  if (!target.path.isEmpty()) folder_ = QFileInfo(target.path).absolutePath();
  return target;
}

}  // namespace tracelon
