/*
 * Writes each message as one title and text to a borrowed stream, flushed at once.
 */
#include "cli/StderrMessageSink.h"

#include <iostream>
#include <utility>

namespace tracelon {

StderrMessageSink::StderrMessageSink() : StderrMessageSink(std::cerr, "Tracelon") {}

// Only a reference to out is kept, so the stream must outlive the sink.
StderrMessageSink::StderrMessageSink(std::ostream& out, std::string reportTitle)
    : out_(out), reportTitle_(std::move(reportTitle)) {}

void StderrMessageSink::ShowMessageBox(const std::string& text, MessageKind kind) {
  // Set before writing, so a failing stream still counts as shown.
  anyShown_ = true;
  out_ << MessageTitle(kind) << ": " << text << '\n' << std::flush;
}

void StderrMessageSink::ShowErrorReport(const std::string& text) {
  anyShown_ = true;
  out_ << reportTitle_ << ": " << text << '\n' << std::flush;
}

bool StderrMessageSink::AnyShown() const { return anyShown_; }

}  // namespace tracelon
