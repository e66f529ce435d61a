// The report as a PDF file of A4 pages, made in memory: its texts in the
// report's face, embedded, its pictures pixel for pixel.
#pragma once

#include <QByteArray>
#include <QPageLayout>

#include "roots/report/ReportDocument.h"

namespace tracelon {

// A4 upright with the report's margins; the printer is given the same.
QPageLayout ReportPageLayout();

// The bytes of the PDF file; empty when it could not be made.
QByteArray ReportPdf(const ReportDocument& document);

}  // namespace tracelon
