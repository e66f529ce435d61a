/*
 * Turns command-line options into field texts, one optional slot per field, and falls back to the
 * design text where a slot is empty. The separator is kept apart from the texts: it shapes the
 * design texts at once, but number reading elsewhere follows it only after ApplySeparator.
 */
#include "cli/FieldOptions.h"

#include <stdexcept>
#include <utility>

#include "numeric/NumericText.h"

namespace tracelon {

namespace {

// Take compares an argument with the option names of these fields only, so a field left out here
// could not be given on the command line.
constexpr std::array<Field, 7> AllFields = {Field::xme,   Field::xmae, Field::yme, Field::ymae,
                                            Field::stepe, Field::fni,  Field::fni1};

// The enumerator's value is the index into texts_, so the values must stay within 0 to 6.
std::size_t Slot(Field field) { return static_cast<std::size_t>(field); }

}  // namespace

std::string TakeOptionText(const std::vector<std::string>& args, std::size_t& index) {
  // Thrown before `index` moves. With two arguments and the option at index 1, 1 + 1 >= 2 holds
  // and the text is missing.
  if (index + 1 >= args.size()) throw std::invalid_argument(args.at(index) + " needs a text");
  index += 2;
  // `index` is already past the pair: an option at 3 moves it to 5, and the text is at 4.
  return args[index - 1];
}

const char* FieldOptions::OptionName(Field field) {
  switch (field) {
    case Field::xme:
      return "--x-from";
    case Field::xmae:
      return "--x-to";
    case Field::yme:
      return "--y-from";
    case Field::ymae:
      return "--y-to";
    case Field::stepe:
      return "--step";
    case Field::fni:
      return "--f1";
    case Field::fni1:
      return "--f2";
  }
  return "";
}

const char* FieldOptions::UsageText() {
  return "[--x-from TEXT] [--x-to TEXT] [--y-from TEXT] [--y-to TEXT] [--step TEXT] "
         "[--f1 TEXT] [--f2 TEXT] [--separator ,|.]";
}

bool FieldOptions::Take(const std::vector<std::string>& args, std::size_t& index) {
  const std::string& option = args.at(index);
  if (option == "--separator") {
    if (index + 1 >= args.size()) throw std::invalid_argument("--separator needs , or .");
    const std::string& value = args[index + 1];
    if (value != "," && value != ".") {
      throw std::invalid_argument("--separator must be , or ., not '" + value + "'");
    }
    separator_ = value[0];
    index += 2;
    return true;
  }
  for (Field field : AllFields) {
    if (option != OptionName(field)) continue;
    // A repeated option replaces the earlier text.
    texts_[Slot(field)] = TakeOptionText(args, index);
    return true;
  }
  return false;
}

std::string FieldOptions::Text(Field field) const {
  const auto& given = texts_[Slot(field)];
  // An empty text that was given counts as given and is not replaced by the design text.
  return given ? *given : DesignText(field);
}

void FieldOptions::SetText(Field field, std::string text) { texts_[Slot(field)] = std::move(text); }

char FieldOptions::Separator() const { return separator_ ? *separator_ : DecimalSeparator(); }

bool FieldOptions::SeparatorGiven() const { return separator_.has_value(); }

void FieldOptions::SetSeparator(char separator) { separator_ = separator; }

void FieldOptions::ApplySeparator() const {
  if (separator_) SetDecimalSeparator(*separator_);
}

std::string FieldOptions::DesignText(Field field) const {
  // The qualification selects the free function; a plain DesignText would find this one-argument
  // member and not compile.
  return tracelon::DesignText(field, Separator());
}

}  // namespace tracelon
