// Message boxes as the program's commands show them. The windows install a
// Qt implementation; the command line and the tests install their own.
#pragma once

#include <string>

namespace tracelon {

enum class MessageKind { Warning, Error, Information };

// "Warning", "Error" or "Information".
const char* MessageTitle(MessageKind kind);

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Modal: returns once the user has pressed OK.
  virtual void ShowMessageBox(const std::string& text, MessageKind kind) = 0;
  // The default error report for a failure no handler caught: the text (with
  // "." appended where the report appends it) under the program's name.
  virtual void ShowErrorReport(const std::string& text) = 0;
};

// The text the default error report shows for a failure's message: a "." is
// appended when the last character sorts after ".".
std::string ErrorReportText(const std::string& message);

// "Tracelon": the program file's name without path and extension, first
// letter capital, the rest lower case.
std::string ErrorReportTitle(const std::string& programPath);

}  // namespace tracelon

#include <functional>

namespace tracelon {

// Runs one event handler: a failure that leaves it goes to the sink's default
// error report, and the program goes on. Nothing escapes into the event loop.
void RunGuarded(MessageSink& sink, const std::function<void()>& handler);

}  // namespace tracelon
