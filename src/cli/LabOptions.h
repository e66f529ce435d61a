// The method lab in `tracelon roots`: its options, and the lab run and
// printed for every bracket of the search, or for the one bracket given.
//
//   --method LIST     the methods, separated by commas: bisection, chords,
//                     textbook-chords, newton, modified-newton, secant,
//                     combined, iteration, or all
//   --bracket A B     this bracket instead of the scan
//   --x0 auto|a|b|NUMBER   the start of Newton's methods, the secant method
//                     and simple iteration (a NUMBER needs --bracket)
//   --phi TEXT        φ(x) of simple iteration (by default x − λF)
//   --stop interval|step|residual   the stop where a method has it
//   --max-iter N      the step limit (1000)
//   --compare         the comparison table of the methods
//   --continue        iterations that leave the bracket go on
//
// Every option but --method needs --method; --bracket takes neither --steps
// nor --png. Under --method, --chart draws the convergence chart of all the
// methods chosen, one picture a bracket.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "roots/lab/MethodLab.h"

namespace tracelon {

class CommandOptions;
class FieldOptions;
class MessageSink;
class RootSearch;

// The methods of a --method LIST, each once in the order first named; raises
// std::invalid_argument "unknown method 'NAME' (bisection, ..., all)" for a
// name that is none of them.
std::vector<LabMethod> LabMethodList(const std::string& list);

class LabOptions {
 public:
  // Adds the options above to a command's table, each with its help; the
  // table refuses a method or stop that does not exist.
  void AddTo(CommandOptions& table);

  bool Wanted() const { return !methods_.empty(); }
  bool BracketGiven() const { return bracket_.has_value(); }

  // The options together with the command's others: raises
  // std::invalid_argument where they do not go together.
  void CheckWith(bool steps, bool png) const;
  // The settings texts for the bracket [a, b] (as texts) with the command's
  // epsilon; raises std::invalid_argument with the lab's Russian message
  // where the texts are wrong (read with the separator in use).
  LabTexts Texts(const std::string& a, const std::string& b, const std::string& epsilon) const;
  // Checks before the search what it can: for --bracket the whole settings,
  // for the scan epsilon against the x range [xFrom, xTo] and the other
  // texts; raises std::invalid_argument with the message.
  void CheckBeforeSearch(const std::string& xFrom, const std::string& xTo,
                         const std::string& epsilon) const;

  // Runs the lab on the brackets the search kept (or on --bracket, with F of
  // `search` set from the fields) and prints each: its heading, the lines
  // of F′ and F″ where a chosen method needs them, each method's table,
  // status and order lines, and with --compare the comparison; the points
  // rounded with the digit argument `digits`. Writes the charts to `chart`
  // when given. All brackets together work within one budget of the work
  // limit; false when it ran out, a message was shown or a chart could not
  // be written.
  bool Run(RootSearch& search, const FieldOptions& fields, const std::string& epsilon, int digits,
           const std::optional<std::string>& chart, MessageSink& messages, std::ostream& out,
           std::ostream& err) const;

 private:
  std::vector<LabMethod> methods_;
  std::optional<std::pair<std::string, std::string>> bracket_;
  std::optional<std::string> x0_;
  std::optional<std::string> phi_;
  std::optional<LabStop> stop_;
  std::optional<std::string> maxSteps_;
  bool compare_ = false;
  bool goOn_ = false;
};

}  // namespace tracelon
