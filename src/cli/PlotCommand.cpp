/*
 * Draws a plot without a window and saves it as PNG. The options become field texts, which a
 * CommandLineHost hands to DrawCommand in place of the window, while one PlotUnit carries its
 * drawing state from the start-up axes into the command. Failures in the drawing steps go to the
 * sink and affect only the exit status, so the picture is still saved.
 */
#include "cli/PlotCommand.h"

#include <iostream>

#include "canvas/HeadlessGui.h"
#include "cli/CommandLineHost.h"
#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "cli/FieldOptions.h"
#include "cli/StderrMessageSink.h"
#include "numeric/Maths.h"
#include "plot/PlotUnit.h"

namespace tracelon {

namespace {

struct PlotOptions {
  FieldOptions fields;
  bool segments = false;
  std::string png;
};

// The callbacks refer to `options`, which must therefore outlive the reading of the table.
CommandOptions PlotOptionTable(PlotOptions& options) {
  CommandOptions table(
      "tracelon plot",
      "Runs the draw command \"Начертить\" as the main window would with the given\n"
      "field texts, after its start-up picture, and writes the 550 x 300 plot box\n"
      "to FILE as PNG. Message boxes go to standard error as \"TITLE: TEXT\". The\n"
      "status is 1 when a box was shown or the file could not be written.\n");
  options.fields.AddTo(table);
  table
      .Switch("--segments", "Draws the curves as joined segments, not single pixels.",
              [&options] { options.segments = true; })
      .Value("--png", FileValue, "The PNG file to write; replaced only by a whole picture.",
             [&options](const std::string& file) { options.png = file; })
      .Required();
  return table;
}

}  // namespace

std::string PlotCommandUsage() {
  PlotOptions scratch;
  return PlotOptionTable(scratch).Usage();
}

int RunPlotCommand(const std::vector<std::string>& args) {
  return RunPlotCommand(args, std::cout, std::cerr);
}

int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PlotOptions options;
  // The table is a temporary; what it read survives because its callbacks write into `options`.
  if (const auto status = PlotOptionTable(options).Read(args, out, err)) return *status;
  FieldOptions& fields = options.fields;
  const bool segments = options.segments;
  // Must precede the first conversion: the design texts are written with the chosen separator, and
  // TextToNumber has to read them with the same one.
  fields.ApplySeparator();

  // Declared before the unit, so it is destroyed after it.
  HeadlessGui gui;
  StderrMessageSink sink(err, "Tracelon");
  CommandLineHost host(fields, sink);
  PlotUnit unit;
  // The main window starts with the empty plot of its design ranges; the
  // draw command then finds the mapping and the pen as the window leaves them.
  RunGuarded(sink, [&] {
    // The order is left, bottom, right, top: -10, -5, 10, 5. These are the design texts, whatever
    // range the user gave.
    DrawAxes(unit, ToDouble(TextToNumber(fields.DesignText(Field::xme))),
             ToDouble(TextToNumber(fields.DesignText(Field::yme))),
             ToDouble(TextToNumber(fields.DesignText(Field::xmae))),
             ToDouble(TextToNumber(fields.DesignText(Field::ymae))));
  });
  unit.PixelMode = segments ? 0 : 1;
  // Guarded separately, so a failure in the start-up axes does not keep the draw command from
  // running.
  RunGuarded(sink, [&] { DrawCommand(unit, host); });

  std::string failure;
  // Tried even after a message box; the box makes the status 1 further down.
  if (!unit.dr.SavePng(options.png, failure)) {
    err << "tracelon plot: " << failure << '\n';
    return 1;
  }
  if (!FinishOutput(out, err, "tracelon plot")) return 1;
  return sink.AnyShown() ? 1 : 0;
}

}  // namespace tracelon
