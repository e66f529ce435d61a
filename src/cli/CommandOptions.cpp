/*
 * Reads a command's arguments and writes its usage and help, all from one list of options. The
 * building calls append entries; Read then walks the arguments, lets Take handle each option with
 * its values, and gives everything from the first other argument on to the operands callback.
 * Callbacks run as their options are met, so those ahead of a refused argument have already run. A
 * refusal travels as std::invalid_argument to Read, which turns it into a message, the usage and
 * status 2.
 */
#include "cli/CommandOptions.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>
#include <utility>

#include "cli/CommandOutput.h"

namespace tracelon {

namespace {

constexpr std::size_t Columns = 79;
// The options' names stand in a column this wide, their help beside it;
// a longer name has its help on the next line.
constexpr std::size_t NameColumn = 22;
const char* const HelpNames = "-h, --help";
const char* const HelpHelp = "Prints this help and ends.";

// The columns a UTF-8 text takes: its characters, each one wide.
std::size_t Width(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: the two bytes D0 B6
  // of one Cyrillic letter take one column.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `text` broken between its words into lines that start `indent` columns
// in and end by column 79, each with its line end; the first line goes on
// from column `at`, where the caller has written up to.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t at) {
  std::string lines;
  std::size_t column = at;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space before the word. From column 70 a word of 8 ends at 79 and stays, while
    // one of 9 would end at 80 and moves down. A word too long for a whole line is still written
    // unbroken, since a line holding nothing past the indent is not broken again.
    if (column > indent && column + 1 + Width(word) > Columns) {
      lines += '\n' + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      lines += ' ';
      ++column;
    } else {
      // Pads the first line to the indent. The branches above leave column at most equal to
      // indent, so the unsigned subtraction cannot wrap.
      lines += std::string(indent - column, ' ');
      column = indent;
    }
    lines += word;
    column += Width(word);
    start = end + 1;
  }
  return lines + '\n';
}

}  // namespace

// The callback keeps a reference, so `into` must live until the arguments are read. A repeated
// option overwrites the earlier value.
CommandOptions::TakeValue StoreIn(std::optional<std::string>& into) {
  return [&into](const std::string& value) { into = value; };
}

bool IsHelpOption(const std::string& argument) { return argument == "-h" || argument == "--help"; }

char SeparatorArgument(const std::string& value) {
  if (value != "," && value != ".") {
    throw std::invalid_argument("--separator must be , or ., not '" + value + "'");
  }
  return value[0];
}

std::string UsageLines(const std::string& prefix, const std::string& usage) {
  // The pieces to keep whole: the words outside brackets, the bracketed
  // groups with what they hold.
  std::vector<std::string> pieces;
  // A space splits only outside brackets: "tracelon roots [--h TEXT] [--steps [--chart FILE]]"
  // gives four pieces, the last with its inner group. An unmatched closing bracket leaves the
  // depth at 0.
  int depth = 0;
  for (char c : usage) {
    if (c == ' ' && depth == 0) {
      pieces.emplace_back();
      continue;
    }
    if (pieces.empty()) pieces.emplace_back();
    if (c == '[') ++depth;
    if (c == ']') depth = std::max(depth - 1, 0);
    pieces.back() += c;
  }
  // Neighbouring spaces leave empty pieces, which would come out as extra spaces.
  std::erase(pieces, std::string());
  // Below the first argument: after "tracelon" and the command's name.
  std::size_t indent = prefix.size();
  // For "usage: ", "tracelon" and "roots" this is 7 + 9 + 6 = 22, the column where the first
  // argument starts.
  for (std::size_t i = 0; i < std::min<std::size_t>(2, pieces.size()); ++i) {
    indent += pieces[i].size() + 1;
  }
  std::string lines = prefix;
  std::size_t column = prefix.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The first two pieces always stay on the first line, because the indent is measured from
    // them.
    if (i > 0 && i >= 2 && column + 1 + pieces[i].size() > Columns) {
      lines += '\n' + std::string(indent, ' ');
      column = indent;
    } else if (i > 0) {
      lines += ' ';
      ++column;
    }
    lines += pieces[i];
    column += pieces[i].size();
  }
  return lines + '\n';
}

CommandOptions::CommandOptions(std::string command, std::string summary)
    : command_(std::move(command)), summary_(std::move(summary)) {}

CommandOptions& CommandOptions::Value(std::string name, OptionValue value, std::string help,
                                      TakeValue take, std::optional<std::string> usage) {
  // Wraps `take` as the one-value case of Values. Only the first value is passed on, so an option
  // with a count above 1 belongs in Values.
  return Values(
      std::move(name), value, std::move(help),
      [take = std::move(take)](const std::vector<std::string>& values) { take(values.front()); },
      std::move(usage));
}

CommandOptions& CommandOptions::Values(std::string name, OptionValue value, std::string help,
                                       TakeValues take, std::optional<std::string> usage) {
  options_.push_back(
      {std::move(name), value, std::move(help), std::move(take), {}, std::move(usage)});
  return *this;
}

CommandOptions& CommandOptions::Switch(std::string name, std::string help, TakeSwitch take,
                                       std::optional<std::string> usage) {
  options_.push_back(
      {std::move(name), std::nullopt, std::move(help), {}, std::move(take), std::move(usage)});
  return *this;
}

CommandOptions& CommandOptions::Required() {
  // Marks the entry at the end of the list, so this call has to follow directly after the one that
  // added the option.
  options_.back().required = true;
  return *this;
}

CommandOptions& CommandOptions::Operands(std::string usage, TakeOperands take) {
  operandsUsage_ = std::move(usage);
  takeOperands_ = std::move(take);
  return *this;
}

// The result points into options_ and holds only until another option is added. Of two entries
// with one name, the first is found.
const CommandOptions::Option* CommandOptions::Find(const std::string& name) const {
  for (const Option& option : options_) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool CommandOptions::Take(const std::vector<std::string>& args, std::size_t& index) const {
  const Option* option = Find(args.at(index));
  if (option == nullptr) return false;
  if (!option->value) {
    option->takeSwitch();
    ++index;
    return true;
  }
  const std::size_t count = option->value->count;
  // index + count is the position of the last value. With 3 arguments, an option at index 1 that
  // takes 2 values would need index 3 and is refused.
  if (index + count >= args.size()) {
    throw std::invalid_argument(option->name + " needs " + option->value->missing);
  }
  const auto first = args.begin() + static_cast<std::ptrdiff_t>(index + 1);
  // The values are passed on unexamined: an argument here that looks like an option is taken as a
  // value.
  option->takeValues({first, first + static_cast<std::ptrdiff_t>(count)});
  index += 1 + count;
  return true;
}

std::optional<int> CommandOptions::Read(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) const {
  try {
    std::set<std::string> given;
    for (std::size_t index = 0; index < args.size();) {
      // Tested before the table and without checking required options, so help can be asked for
      // alone. A -h standing in a value's place has already been consumed by Take.
      if (IsHelpOption(args[index])) {
        out << Help();
        return FinishOutput(out, err, command_.c_str()) ? 0 : 1;
      }
      given.insert(args[index]);
      if (Take(args, index)) continue;
      if (!takeOperands_) throw std::invalid_argument("unknown argument '" + args[index] + "'");
      // Operands end the walk, so an option written after the first operand is handed over as an
      // operand too.
      takeOperands_({args.begin() + static_cast<std::ptrdiff_t>(index), args.end()});
      break;
    }
    // Checked only after the walk, since options may come in any order.
    for (const Option& option : options_) {
      if (option.required && !given.count(option.name)) {
        const std::string value =
            option.value ? std::string(" ") + option.value->placeholder : std::string();
        throw std::invalid_argument(option.name + value + " is missing");
      }
    }
  } catch (const std::invalid_argument& refused) {
    // Refusals from the callbacks arrive here as well; exceptions of other types pass on to the
    // caller.
    return Refuse(refused.what(), err);
  }
  return std::nullopt;
}

int CommandOptions::Refuse(const std::string& what, std::ostream& err) const {
  err << command_ << ": " << what << '\n' << UsageLines("usage: ", Usage()) << std::flush;
  return 2;
}

std::string CommandOptions::Usage() const {
  std::string usage = command_;
  for (const Option& option : options_) {
    std::string written = option.name;
    if (option.value) written += std::string(" ") + option.value->placeholder;
    if (!option.required) written = "[" + written + "]";
    // Applied last, so an option's own usage text appears exactly as given, without added
    // brackets.
    if (option.usage) written = *option.usage;
    if (!written.empty()) usage += " " + written;
  }
  if (!operandsUsage_.empty()) usage += " " + operandsUsage_;
  return usage;
}

std::string CommandOptions::Help() const {
  std::string help = UsageLines("usage: ", Usage()) + '\n' + summary_;
  if (!summary_.empty() && summary_.back() != '\n') help += '\n';
  help += "\nOptions:\n";
  const auto entry = [&help](const std::string& names, const std::string& text) {
    help += "  " + names;
    std::size_t column = 2 + names.size();
    // At least two spaces must fit between name and help. "--h TEXT" ends at column 2 + 8 = 10 and
    // shares its line; a name of 19 characters ends at 21, and 21 + 2 exceeds 22, so its help
    // starts on the next line.
    if (column + 2 > NameColumn) {
      help += '\n';
      column = 0;
    }
    help += Wrapped(text, NameColumn, column);
  };
  for (const Option& option : options_) {
    std::string names = option.name;
    if (option.value) names += std::string(" ") + option.value->placeholder;
    entry(names, option.help);
  }
  // The help option is not in options_, as Read recognises it separately, so its entry is added by
  // hand.
  entry(HelpNames, HelpHelp);
  return help;
}

}  // namespace tracelon
