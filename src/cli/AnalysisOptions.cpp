#include "cli/AnalysisOptions.h"

#include "cli/CommandLineHost.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {

bool AnalysisOptions::Take(const std::vector<std::string>& args, std::size_t& index) {
  if (fields.Take(args, index)) return true;
  const std::string& option = args.at(index);
  if (option == "--h") {
    h = TakeOptionText(args, index);
  } else if (option == "--epsilon") {
    epsilon = TakeOptionText(args, index);
  } else if (option == "--decimals") {
    decimals = TakeOptionText(args, index);
  } else if (option == "--no-marks") {
    marks = false;
    ++index;
  } else {
    return false;
  }
  return true;
}

std::string AnalysisOptions::EditText(AnalysisField field) const {
  const std::string zero = std::string("0") + DecimalSeparator();
  switch (field) {
    case AnalysisField::hv:
      return h.value_or(zero + "05");
    case AnalysisField::ev:
      return epsilon.value_or(zero + "001");
    case AnalysisField::r:
      return decimals.value_or("4");
  }
  return {};
}

const char* AnalysisOptions::UsageText() {
  return "[--h TEXT] [--epsilon TEXT] [--decimals TEXT] [--no-marks]";
}

CommandLineAnalysis::CommandLineAnalysis(const AnalysisOptions& options) : options_(options) {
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
  texts = AnalysisTexts::Of(main, table);
  RunGuarded(messages, [&] { search.Run(unit, main, table); });
}

Extended CommandLineAnalysis::Epsilon() const {
  Extended epsilon = 0;
  if (!TryTextToNumber(table.texts[static_cast<std::size_t>(AnalysisField::ev)], epsilon)) {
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
