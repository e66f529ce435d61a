// The message boxes of the windows: modal Qt boxes centred on the screen, and
// the sink every window handler reports through.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "messages/MessageBox.h"

namespace tracelon {

class QtMessageSink : public MessageSink {
 public:
  // The default error report is titled ErrorReportTitle(programPath); empty:
  // the running program's file.
  explicit QtMessageSink(std::string programPath = {});

  // Icon by kind, the title MessageTitle(kind), the one button "OK".
  void ShowMessageBox(const std::string& text, MessageKind kind) override;
  // Stop icon, titled with the program's name, the one button "OK".
  void ShowErrorReport(const std::string& text) override;

  const std::string& ReportTitle() const;

 private:
  std::string reportTitle_;
};

// The text of a box as it is shown: a text longer than a screen holds keeps
// its beginning and its end around " … ", and long runs without a blank get
// invisible places to break (U+200B) every 30 characters.
QString BoxText(const QString& text);

// The sink the windows show their messages through: a QtMessageSink unless
// another one is installed (the tests install a recorder). nullptr puts the
// Qt boxes back. The installed sink must outlive its use.
MessageSink& WindowMessages();
void InstallWindowMessages(MessageSink* sink);

// Runs one event handler of a window with RunGuarded on WindowMessages().
void RunWindowHandler(const std::function<void()>& handler);

}  // namespace tracelon
