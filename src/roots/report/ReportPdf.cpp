/*
 * Lays a report out on an in-memory PDF writer, paints it there and hands back the file's bytes,
 * or an empty array if the buffer would not open or the painting failed.
 */
#include "roots/report/ReportPdf.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

#include "roots/report/ReportPages.h"

namespace tracelon {

namespace {

// Fine enough that the texts keep their own spacing.
constexpr int PdfDotsPerInch = 1200;

}  // namespace

QPageLayout ReportPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 12),
                     QPageLayout::Millimeter);
}

QByteArray ReportPdf(const ReportDocument& document) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  bool painted = false;
  {
    QPdfWriter writer(&buffer);
    // Resolution and page layout come before ReportPages, whose constructor measures the document
    // against them.
    writer.setResolution(PdfDotsPerInch);
    writer.setPageLayout(ReportPageLayout());
    writer.setTitle(QString::fromStdString(document.Name()));
    writer.setCreator(QStringLiteral("Tracelon"));
    const ReportPages pages(document, writer);
    painted = pages.Paint(writer);
  }
  return painted ? bytes : QByteArray();
}

}  // namespace tracelon
