/*
 * Turns the arguments into field texts plus two options of its own, draws twice on one PlotUnit
 * and saves the picture. Bad arguments end the command before anything is drawn. Both drawing
 * steps report to one sink that is asked only at the end, so a message does not stop the PNG from
 * being written but still makes the status 1.
 */
#include "cli/PlotCommand.h"

#include <iostream>
#include <optional>
#include <stdexcept>

#include "canvas/HeadlessGui.h"
#include "cli/CommandLineHost.h"
#include "cli/CommandOutput.h"
#include "cli/FieldOptions.h"
#include "cli/StderrMessageSink.h"
#include "numeric/Maths.h"
#include "plot/PlotUnit.h"

namespace tracelon {

const char* PlotCommandUsage() {
  return "tracelon plot [--x-from TEXT] [--x-to TEXT] [--y-from TEXT] [--y-to TEXT] "
         "[--step TEXT] [--f1 TEXT] [--f2 TEXT] [--segments] [--separator ,|.] --png FILE";
}

int RunPlotCommand(const std::vector<std::string>& args) {
  FieldOptions fields;
  bool segments = false;
  std::optional<std::string> png;
  try {
    // No increment here: Take moves i itself, and each branch below must advance it or throw, or
    // the loop would not end.
    for (std::size_t i = 0; i < args.size();) {
      if (fields.Take(args, i)) continue;
      if (args[i] == "--segments") {
        segments = true;
        ++i;
      } else if (args[i] == "--png") {
        // The next argument is taken whatever it looks like: "--png --segments" names a file
        // "--segments" and leaves segments false.
        if (i + 1 >= args.size()) throw std::invalid_argument("--png needs a file name");
        png = args[i + 1];
        i += 2;
      } else {
        throw std::invalid_argument("unknown argument '" + args[i] + "'");
      }
    }
    if (!png) throw std::invalid_argument("--png FILE is missing");
  } catch (const std::invalid_argument& bad) {
    std::cerr << "tracelon plot: " << bad.what() << "\nusage: " << PlotCommandUsage() << '\n';
    return 2;
  }
  // Must come before the first TextToNumber, as numbers are read with the separator in use.
  fields.ApplySeparator();

  HeadlessGui gui;
  StderrMessageSink sink;
  CommandLineHost host(fields, sink);
  PlotUnit unit;
  // The main window starts with the empty plot of its design ranges; the
  // draw command then finds the mapping and the pen as the window leaves them.
  RunGuarded(sink, [&] {
    DrawAxes(unit, ToDouble(TextToNumber(fields.DesignText(Field::xme))),
             ToDouble(TextToNumber(fields.DesignText(Field::yme))),
             ToDouble(TextToNumber(fields.DesignText(Field::xmae))),
             ToDouble(TextToNumber(fields.DesignText(Field::ymae))));
  });
  unit.PixelMode = segments ? 0 : 1;
  RunGuarded(sink, [&] { DrawCommand(unit, host); });

  std::string failure;
  // png holds a value here, since parsing without one returned 2.
  if (!unit.dr.SavePng(*png, failure)) {
    std::cerr << "tracelon plot: " << failure << '\n';
    return 1;
  }
  if (!FinishOutput(std::cout, std::cerr, "tracelon plot")) return 1;
  return sink.AnyShown() ? 1 : 0;
}

}  // namespace tracelon
