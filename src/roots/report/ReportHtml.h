// The report as one HTML page that a browser shows without the program: the
// pictures inside it as data: URIs of PNG files, nothing fetched from
// elsewhere, the style in the page; printed from a browser, tables repeat
// their headings on every page and pictures are not cut.
#pragma once

#include <QByteArray>

#include "roots/report/ReportDocument.h"

namespace tracelon {

// The page in UTF-8, written as well-formed XML (XHTML syntax).
QByteArray ReportHtml(const ReportDocument& document);

}  // namespace tracelon
