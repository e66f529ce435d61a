// The main window's part in the draw command when it runs without a window:
// the fields come from the command line's options, the message boxes go to a
// message sink, and the wait window is only remembered as shown or closed.
#pragma once

#include "cli/FieldOptions.h"
#include "plot/PlotUnit.h"

namespace tracelon {

class CommandLineHost : public PlotHost {
 public:
  CommandLineHost(const FieldOptions& fields, MessageSink& messages);

  std::string FieldText(Field field) const override;
  void ShowWait() override;
  void CloseWait() override;
  MessageSink& Messages() override;

  bool WaitShown() const;  // between ShowWait and CloseWait

 private:
  const FieldOptions& fields_;
  MessageSink& messages_;
  bool waitShown_ = false;
};

}  // namespace tracelon
