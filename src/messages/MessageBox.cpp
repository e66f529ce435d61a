/*
 * Turns message kinds and failures into the text a MessageSink shows; RunGuarded catches what a
 * handler throws and passes its message through ErrorReportText to the sink.
 */
#include "messages/MessageBox.h"

#include <cctype>
#include <new>

#include "numeric/Failures.h"

namespace tracelon {

const char* MessageTitle(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "Warning";
    case MessageKind::Error:
      return "Error";
    case MessageKind::Information:
      return "Information";
  }
  return "Information";
}

std::string ErrorReportText(const std::string& message) {
  // Compared as unsigned, so a last byte of 128 or more, as in UTF-8 Cyrillic, also gets the
  // period; "Stop!" stays as it is because '!' sorts below '.'.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string ErrorReportTitle(const std::string& programPath) {
  std::string name = programPath;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  // The path is already gone, so a dot in a directory name cannot match; dot > 0 keeps ".tool"
  // whole.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 128) name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return name;
}

void RunGuarded(MessageSink& sink, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    sink.ShowErrorReport(ErrorReportText("Out of memory"));
  } catch (const std::exception& failure) {
    sink.ShowErrorReport(ErrorReportText(failure.what()));
  } catch (...) {
    sink.ShowErrorReport(ErrorReportText("Unknown failure"));
  }
}

}  // namespace tracelon
