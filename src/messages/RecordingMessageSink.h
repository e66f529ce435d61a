// A message sink that shows nothing and keeps every message in order, for
// the tests of the commands and windows.
#pragma once

#include <string>
#include <vector>

#include "messages/MessageBox.h"

namespace tracelon {

class RecordingMessageSink : public MessageSink {
 public:
  struct Message {
    bool errorReport = false;               // true: the default error report
    MessageKind kind = MessageKind::Error;  // of a message box
    std::string text;
    bool operator==(const Message&) const = default;
  };

  void ShowMessageBox(const std::string& text, MessageKind kind) override;
  void ShowErrorReport(const std::string& text) override;

  const std::vector<Message>& Messages() const;
  void Clear();

  static Message Box(MessageKind kind, const std::string& text);
  static Message Report(const std::string& text);

 private:
  std::vector<Message> messages_;
};

}  // namespace tracelon
