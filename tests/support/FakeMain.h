// The main window as the draw command and the root search see it: its fields
// as texts each test sets, its message boxes recorded with whether the wait
// window was shown at each, its wait window counted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"

namespace tracelon::testing {

// Records, beside each message box, whether the wait window was shown.
class WaitWatchingSink : public RecordingMessageSink {
 public:
  void ShowMessageBox(const std::string& text, MessageKind kind) override {
    waitAtMessage.push_back(waitShown);
    RecordingMessageSink::ShowMessageBox(text, kind);
  }

  bool waitShown = false;  // set by the host
  std::vector<bool> waitAtMessage;
};

class FakeMain : public PlotHost {
 public:
  std::string FieldText(Field field) const override { return fields.at(field); }
  void ShowWait() override {
    ++waits;
    sink.waitShown = true;
  }
  void CloseWait() override { sink.waitShown = false; }
  MessageSink& Messages() override { return sink; }

  bool WaitShown() const { return sink.waitShown; }  // between ShowWait and CloseWait

  // Every field as the window starts, the step with the separator in use.
  void SetDesignTexts() {
    for (auto& [field, text] : fields) text = DesignText(field, DecimalSeparator());
  }

  // The design texts but for a step of 0,01: fewer points for the searches.
  std::map<Field, std::string> fields{
      {Field::xme, "-10"},    {Field::xmae, "10"}, {Field::yme, "-5"}, {Field::ymae, "5"},
      {Field::stepe, "0,01"}, {Field::fni, ""},    {Field::fni1, ""}};
  int waits = 0;
  WaitWatchingSink sink;
};

}  // namespace tracelon::testing
