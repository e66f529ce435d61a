// The draw command as the benchmarks run it: the design fields with F1
// sin(x)+cos(x) and F2 x*x-2, the comma as decimal separator, the messages
// recorded.
#pragma once

#include "cli/CommandLineHost.h"
#include "cli/FieldOptions.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"

namespace tracelon {

struct DesignDraw {
  DesignDraw() {
    SetDecimalSeparator(',');
    fields.SetText(Field::fni, "sin(x)+cos(x)");
    fields.SetText(Field::fni1, "x*x-2");
  }

  void Run() { DrawCommand(unit, host); }

  FieldOptions fields;
  RecordingMessageSink sink;
  CommandLineHost host{fields, sink};
  PlotUnit unit;
};

}  // namespace tracelon
