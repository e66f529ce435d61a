/*
 * Runs a root analysis from command-line options in place of the windows. AddTo ties each option
 * to a member of the options object; the analysis then applies the separator and fills the table's
 * edits when constructed, draws and searches in Run, and gathers the outcome in Record. Run has to
 * come before Record, which copies what the run left behind. The analysis refers to the options
 * instead of copying them, so they must outlive it.
 */
#include "cli/AnalysisOptions.h"

#include "cli/CommandLineHost.h"
#include "cli/CommandOptions.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {

void AnalysisOptions::AddTo(CommandOptions& table) {
  fields.AddTo(table);
  // The callbacks refer to this object's members, so it must stay in place until the arguments are
  // read. The defaults in the help are formatted here, with the separator in use at this moment.
  table
      .Value("--h", TextValue,
             "The step h of the scan; " + DesignText(AnalysisField::hv, DecimalSeparator()) +
                 " unless given.",
             StoreIn(h))
      .Value("--epsilon", TextValue,
             "The tolerance of both methods; " + DesignText(AnalysisField::ev, DecimalSeparator()) +
                 " unless given.",
             StoreIn(epsilon))
      .Value("--decimals", TextValue,
             "The decimals the results are rounded to; " +
                 DesignText(AnalysisField::r, DecimalSeparator()) + " unless given.",
             StoreIn(decimals))
      .Switch("--no-marks", "Marks no root on the plot.", [this] { marks = false; });
}

std::string AnalysisOptions::EditText(AnalysisField field) const {
  switch (field) {
    case AnalysisField::hv:
      // Only an absent option falls back to the design text; one given as an empty text stays
      // empty.
      return h.value_or(DesignText(field, DecimalSeparator()));
    case AnalysisField::ev:
      return epsilon.value_or(DesignText(field, DecimalSeparator()));
    case AnalysisField::r:
      return decimals.value_or(DesignText(field, DecimalSeparator()));
  }
  return {};
}

CommandLineAnalysis::CommandLineAnalysis(const AnalysisOptions& options) : options_(options) {
  // Has to precede the loop: EditText formats its defaults with the separator in use.
  options.fields.ApplySeparator();
  for (AnalysisField field : {AnalysisField::hv, AnalysisField::ev, AnalysisField::r}) {
    table.texts[static_cast<std::size_t>(field)] = options.EditText(field);
  }
  table.marks = options.marks;
}

void CommandLineAnalysis::Run(MessageSink& messages) {
  CommandLineHost main(options_.fields, messages);
  const FieldOptions& fields = options_.fields;
  RunGuarded(messages, [&] {
    DrawAxes(unit, ToDouble(TextToNumber(fields.DesignText(Field::xme))),
             ToDouble(TextToNumber(fields.DesignText(Field::yme))),
             ToDouble(TextToNumber(fields.DesignText(Field::xmae))),
             ToDouble(TextToNumber(fields.DesignText(Field::ymae))));
  });
  // Taken before the search starts, so the record holds the texts as they stood then.
  texts = AnalysisTexts::Of(main, table);
  RunGuarded(messages, [&] { search.Run(unit, main, table); });
}

Extended CommandLineAnalysis::Epsilon() const {
  Extended epsilon = 0;
  if (!TryTextToNumber(table.texts[static_cast<std::size_t>(AnalysisField::ev)], epsilon)) {
    // Set again so that the result is 0 whatever a failed conversion left in the variable.
    epsilon = 0;
  }
  return epsilon;
}

AnalysisRecord CommandLineAnalysis::Record() {
  AnalysisRecord record;
  record.texts = texts;
  record.searched = true;
  record.caption = table.caption;
  record.rows = table.rows;
  record.TakeSearch(search);
  record.epsilon = Epsilon();
  record.plot = unit.dr.ToImage();
  return record;
}

}  // namespace tracelon
