// The main window's fields as the command-line commands take them: each
// option's value is the field's text as typed; a field without its option
// keeps the text the window starts with.
//
//   --x-from TEXT (xme, "-10")   --x-to TEXT (xmae, "10")
//   --y-from TEXT (yme, "-5")    --y-to TEXT (ymae, "5")
//   --step TEXT (stepe, "0,001" with the separator in use)
//   --f1 TEXT (fni, empty)       --f2 TEXT (fni1, empty)
//   --separator , or .           the decimal separator of the numbers
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plot/PlotUnit.h"

namespace tracelon {

// The text after the option at args[index]; moves index past both. Raises
// std::invalid_argument "OPTION needs a text" when there is none.
std::string TakeOptionText(const std::vector<std::string>& args, std::size_t& index);

class FieldOptions {
 public:
  // When args[index] is one of the options above, takes it with its value,
  // moves index past both and returns true; returns false (index unchanged)
  // for any other argument. Raises std::invalid_argument, with a message for
  // the user, when the value is missing or the separator is neither "," nor ".".
  bool Take(const std::vector<std::string>& args, std::size_t& index);

  // The text given for the field, or its design text.
  std::string Text(Field field) const;
  void SetText(Field field, std::string text);

  // The separator given with --separator, else the one in use.
  char Separator() const;
  bool SeparatorGiven() const;
  void SetSeparator(char separator);
  // Makes the separator given with --separator the one in use (if given).
  void ApplySeparator() const;

  // The text the field holds when the main window starts; the step is
  // written with Separator().
  std::string DesignText(Field field) const;

  // "--x-from", "--x-to", "--y-from", "--y-to", "--step", "--f1", "--f2".
  static const char* OptionName(Field field);
  // One usage line fragment listing the options above.
  static const char* UsageText();

 private:
  std::array<std::optional<std::string>, 7> texts_;
  std::optional<char> separator_;
};

}  // namespace tracelon
