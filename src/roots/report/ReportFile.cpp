/*
 * Chooses a report's format from the file name, makes the whole file in memory and hands the bytes
 * over to be written. Every refusal or failure comes back as false, with `failure` passed along
 * for the message.
 */
#include "roots/report/ReportFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include "canvas/WholeFile.h"
#include "roots/report/ReportHtml.h"
#include "roots/report/ReportPdf.h"

namespace tracelon {

namespace {

const char* const What = "отчёт";

}  // namespace

ReportFormat ReportFormatOf(const std::string& path) {
  // suffix() is what follows the last dot, so "a.b.HTML" gives "html"; a name without a dot gives
  // an empty suffix and so PDF.
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  return suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? ReportFormat::Html
                                                                           : ReportFormat::Pdf;
}

bool SaveReport(const ReportDocument& document, ReportFormat format, const std::string& path,
                std::string& failure) {
  // A place that takes no file is refused before the document is made.
  if (SaveRefused(path, What, failure)) return false;
  const QByteArray bytes =
      format == ReportFormat::Html ? ReportHtml(document) : ReportPdf(document);
  // Empty bytes mean the document could not be made, and the function returns before the file at
  // `path` is touched.
  if (bytes.isEmpty()) {
    failure = SaveFailureText(What, path, "документ не удалось составить");
    return false;
  }
  return SaveWholeFile(bytes, path, What, failure);
}

}  // namespace tracelon
