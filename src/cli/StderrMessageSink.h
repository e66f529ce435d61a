// A message sink for the command line: every message box becomes one line
// "TITLE: TEXT" on the error stream, the default error report one line
// "Tracelon: TEXT". It remembers whether anything was shown, which decides the
// exit status of the commands.
#pragma once

#include <iosfwd>
#include <string>

#include "messages/MessageBox.h"

namespace tracelon {

class StderrMessageSink : public MessageSink {
 public:
  // Writes to std::cerr under the report title "Tracelon".
  StderrMessageSink();
  // Writes to out; reportTitle heads the lines of the default error report.
  StderrMessageSink(std::ostream& out, std::string reportTitle);

  void ShowMessageBox(const std::string& text, MessageKind kind) override;
  void ShowErrorReport(const std::string& text) override;

  // True once any box or report has been shown.
  bool AnyShown() const;

 private:
  std::ostream& out_;
  std::string reportTitle_;
  bool anyShown_ = false;
};

}  // namespace tracelon
