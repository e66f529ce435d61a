/*
 * Appends each message to one vector, built by the same static Box and Report that callers can use
 * to make expected entries for comparison.
 */
#include "messages/RecordingMessageSink.h"

namespace tracelon {

void RecordingMessageSink::ShowMessageBox(const std::string& text, MessageKind kind) {
  messages_.push_back(Box(kind, text));
}

void RecordingMessageSink::ShowErrorReport(const std::string& text) {
  messages_.push_back(Report(text));
}

// The reference is to the live list: later messages and Clear() show through it.
const std::vector<RecordingMessageSink::Message>& RecordingMessageSink::Messages() const {
  return messages_;
}

void RecordingMessageSink::Clear() { messages_.clear(); }

RecordingMessageSink::Message RecordingMessageSink::Box(MessageKind kind, const std::string& text) {
  return Message{false, kind, text};
}

RecordingMessageSink::Message RecordingMessageSink::Report(const std::string& text) {
  return Message{true, MessageKind::Error, text};
}

}  // namespace tracelon
