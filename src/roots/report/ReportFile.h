// A report saved as a file: PDF or HTML, made in memory and written whole or
// not at all.
#pragma once

#include <string>

#include "roots/report/ReportDocument.h"

namespace tracelon {

enum class ReportFormat { Pdf, Html };

// HTML for a name ending in ".html" or ".htm" (in any case), PDF otherwise.
ReportFormat ReportFormatOf(const std::string& path);

// Makes the file in memory and saves it to `path` (SaveWholeFile). False
// with the message for the user, "Не удалось сохранить отчёт в файл «PATH»:
// REASON.", the old file of that name kept as it was.
bool SaveReport(const ReportDocument& document, ReportFormat format, const std::string& path,
                std::string& failure);

}  // namespace tracelon
