// The options that `tracelon roots` and `tracelon report` take for the two
// windows of an analysis: the main window's fields (FieldOptions) and the
// analysis window's edits and check box, each a text as typed:
//
//   --h TEXT (hv, "0,05")   --epsilon TEXT (ev, "0,001")   --decimals TEXT (r, "4")
//   --no-marks              the check box "Отображать корни на графике" cleared
//
// and the analysis run as "Вычислить" runs it right after start-up.
#pragma once

#include <optional>
#include <string>

#include "cli/FieldOptions.h"
#include "cli/TableHost.h"
#include "messages/MessageBox.h"
#include "plot/PlotUnit.h"
#include "roots/RootSearch.h"
#include "roots/report/AnalysisReport.h"

namespace tracelon {

class CommandOptions;

class AnalysisOptions {
 public:
  // Adds the field options and the options above to a command's table, each
  // with its help.
  void AddTo(CommandOptions& table);

  FieldOptions fields;
  std::optional<std::string> h;
  std::optional<std::string> epsilon;
  std::optional<std::string> decimals;
  bool marks = true;

  // The analysis window's edits: the texts given, or the window's own (with
  // the separator in use).
  std::string EditText(AnalysisField field) const;
};

// The analysis of the options: the main window's start-up plot of its design
// ranges, then the search on a plot not yet drawn, so that the formulas are
// plotted first.
class CommandLineAnalysis {
 public:
  // Makes the options' separator the one in use and gives the analysis
  // window's edits their texts.
  explicit CommandLineAnalysis(const AnalysisOptions& options);
  // The start-up plot and the search; the messages go to `messages`.
  void Run(MessageSink& messages);

  // The tolerance the search used, for the charts: 0 (no epsilon line) when
  // its text is no number.
  Extended Epsilon() const;
  // What a report tells of the analysis; the method lab evaluates with its
  // search.
  AnalysisRecord Record();

  PlotUnit unit;
  RootSearch search;
  TableHost table;      // the edits, the check box, the rows and the caption
  AnalysisTexts texts;  // the texts the search read

 private:
  const AnalysisOptions& options_;
};

}  // namespace tracelon
