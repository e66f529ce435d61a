#include "cli/FieldOptions.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "cli/CommandOptions.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

constexpr std::array<Field, 7> AllFields = {Field::xme,   Field::xmae, Field::yme, Field::ymae,
                                            Field::stepe, Field::fni,  Field::fni1};

std::size_t Slot(Field field) { return static_cast<std::size_t>(field); }

// The line of help of a field's option; `design` is the text the field
// starts with.
std::string FieldHelp(Field field, const std::string& design) {
  switch (field) {
    case Field::xme:
      return "The lower bound of x, as typed into its field; " + design + " unless given.";
    case Field::xmae:
      return "The upper bound of x; " + design + " unless given.";
    case Field::yme:
      return "The lower bound of y; " + design + " unless given.";
    case Field::ymae:
      return "The upper bound of y; " + design + " unless given.";
    case Field::stepe:
      return "The tabulation step; " + design + " unless given.";
    case Field::fni:
      return "The formula F1, drawn in red; empty unless given.";
    case Field::fni1:
      return "The formula F2, drawn in blue; empty unless given, and then not drawn.";
  }
  return "";
}

}  // namespace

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

void FieldOptions::AddTo(CommandOptions& options) {
  for (Field field : AllFields) {
    options.Value(OptionName(field), TextValue, FieldHelp(field, DesignText(field)),
                  [this, field](const std::string& text) { SetText(field, text); });
  }
  options.Value("--separator", SeparatorValue,
                "The decimal separator of the numbers read and written, \",\" or \".\"; the "
                "user's locale's unless given.",
                [this](const std::string& value) { separator_ = SeparatorArgument(value); });
}

bool FieldOptions::Take(const std::vector<std::string>& args, std::size_t& index) {
  CommandOptions options("", "");
  AddTo(options);
  return options.Take(args, index);
}

std::string FieldOptions::Text(Field field) const {
  const auto& given = texts_[Slot(field)];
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
  return tracelon::DesignText(field, Separator());
}

}  // namespace tracelon
