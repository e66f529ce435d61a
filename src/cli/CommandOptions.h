// The options of one command in one table, which both reads the command's
// arguments and writes its usage line and its help: an option joins a
// command by one entry, with the line of help that describes it. Every
// command takes -h and --help, which print its help on standard output.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tracelon {

// How an option's value is named in the usage, and in the message when the
// value is missing ("--png needs a file name").
struct OptionValue {
  const char* placeholder;
  const char* missing;
  std::size_t count = 1;  // the arguments the value takes ("A B": 2)
};
inline constexpr OptionValue TextValue{"TEXT", "a text"};
inline constexpr OptionValue FileValue{"FILE", "a file name"};
inline constexpr OptionValue SeparatorValue{",|.", ", or ."};

class CommandOptions {
 public:
  using TakeValue = std::function<void(const std::string& value)>;
  using TakeValues = std::function<void(const std::vector<std::string>& values)>;
  using TakeSwitch = std::function<void()>;
  using TakeOperands = std::function<void(std::vector<std::string> operands)>;

  // `command` as the user types it ("tracelon roots"); `summary`, lines of
  // at most 79 characters, says in the help what the command does.
  CommandOptions(std::string command, std::string summary);

  // An option followed by its value, which goes to `take`; `take` raises
  // std::invalid_argument, with a message for the user, for a value it
  // refuses. `usage` replaces "[NAME VALUE]" in the usage line where the
  // option is written otherwise ("[--steps [--chart FILE]]"); an empty
  // `usage` leaves the option out of the line (another's usage holds it).
  CommandOptions& Value(std::string name, OptionValue value, std::string help, TakeValue take,
                        std::optional<std::string> usage = {});
  // An option followed by `value.count` texts, which go to `take` together.
  CommandOptions& Values(std::string name, OptionValue value, std::string help, TakeValues take,
                         std::optional<std::string> usage = {});
  // An option without a value.
  CommandOptions& Switch(std::string name, std::string help, TakeSwitch take,
                         std::optional<std::string> usage = {});
  // The option added last must be given: no brackets in the usage, and the
  // arguments are refused without it.
  CommandOptions& Required();
  // The arguments from the first one that is no option on, all of them,
  // named by `usage` ("FORMULA X [X ...]"). Without operands, an argument
  // that is no option is refused.
  CommandOptions& Operands(std::string usage, TakeOperands take);

  // When args[index] is an option of the table, takes it with its value,
  // moves index past both and returns true; returns false (index
  // unchanged) for any other argument. Raises std::invalid_argument when
  // the value is missing or refused.
  bool Take(const std::vector<std::string>& args, std::size_t& index) const;

  // Reads all the arguments, from the first to the last, or up to -h or
  // --help. Returns an exit status when the command is not to run: 0 after
  // its help on `out` (1 when that could not be written), 2 after a message
  // and the usage on `err` for arguments it refuses. Returns nothing when
  // the command is to run.
  std::optional<int> Read(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) const;
  // For a refusal the command finds after reading: "COMMAND: WHAT" and the
  // usage on `err`; returns 2.
  int Refuse(const std::string& what, std::ostream& err) const;

  // The usage line: the command, its options in the order of the table,
  // then the operands; without "usage: ".
  std::string Usage() const;
  // The usage, the summary and every option with its line of help.
  std::string Help() const;

 private:
  struct Option {
    std::string name;
    std::optional<OptionValue> value;  // none: a switch
    std::string help;
    TakeValues takeValues;
    TakeSwitch takeSwitch;
    std::optional<std::string> usage;
    bool required = false;
  };

  const Option* Find(const std::string& name) const;

  std::string command_;
  std::string summary_;
  std::vector<Option> options_;
  std::string operandsUsage_;
  TakeOperands takeOperands_;
};

// `prefix` ("usage: ") and `usage` ("tracelon roots [--h TEXT] ..."), as
// lines of at most 79 columns where that can be: broken between brackets,
// never inside them, each line after the first indented below the first
// argument of the command. Ends with a line end.
std::string UsageLines(const std::string& prefix, const std::string& usage);

// A value's taking that keeps it in `into`.
CommandOptions::TakeValue StoreIn(std::optional<std::string>& into);

// -h and --help.
bool IsHelpOption(const std::string& argument);

// The value of --separator, "," or "." as a character; raises
// std::invalid_argument for any other.
char SeparatorArgument(const std::string& value);

}  // namespace tracelon
