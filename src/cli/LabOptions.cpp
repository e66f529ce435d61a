/*
 * Collects the method lab's options, checks them in stages and runs the chosen methods on each
 * bracket. The table's callbacks store mostly raw texts; CheckWith then refuses combinations that
 * do not fit, and CheckBeforeSearch tries the settings before time is spent on a search. Run reads
 * the settings again for each bracket, through the same Texts conversion, and prints a report and,
 * if asked, a chart. A non-empty method list is what marks the lab as wanted.
 */
#include "cli/LabOptions.h"

#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "canvas/ImageFile.h"
#include "canvas/WholeFile.h"
#include "cli/CommandOptions.h"
#include "cli/FieldOptions.h"
#include "cli/RootsCommand.h"
#include "messages/MessageBox.h"
#include "roots/IterationText.h"
#include "roots/RootSearch.h"
#include "roots/lab/LabCharts.h"
#include "roots/lab/LabText.h"

namespace tracelon {

namespace {

constexpr int ChartWidth = 800;
constexpr int ChartHeight = 400;

// Each key brings its own trailing comma, so the closing "all" needs no special case.
std::string KnownMethods() {
  std::string known;
  for (LabMethod method : LabMethods) known += std::string(LabMethodKey(method)) + ", ";
  return known + "all";
}

}  // namespace

std::vector<LabMethod> LabMethodList(const std::string& list) {
  std::vector<LabMethod> methods;
  // The linear search keeps the order of first mention and drops repeats, also those that "all"
  // brings after a method named earlier.
  const auto add = [&methods](LabMethod method) {
    if (std::find(methods.begin(), methods.end(), method) == methods.end()) {
      methods.push_back(method);
    }
  };
  std::size_t begin = 0;
  // The `<=` gives an empty list, or the end after a trailing comma, one more pass with an empty
  // name, which is looked up like any other. For a list of length 3 with its comma at 1, `begin`
  // runs 0, 2, 4.
  while (begin <= list.size()) {
    // For the last name find returns npos, which min turns into the list's size; `begin` then
    // becomes size + 1 and ends the loop.
    const std::size_t end = std::min(list.find(',', begin), list.size());
    const std::string name = list.substr(begin, end - begin);
    if (name == "all") {
      for (LabMethod method : LabMethods) add(method);
    } else if (const std::optional<LabMethod> method = LabMethodOfKey(name)) {
      add(*method);
    } else {
      throw std::invalid_argument("unknown method '" + name + "' (" + KnownMethods() + ")");
    }
    begin = end + 1;
  }
  return methods;
}

// The callbacks capture `this`, so the object must stay in place until the table has been read.
// Numbers are kept as texts here and are read later by ReadLabSettings.
void LabOptions::AddTo(CommandOptions& table) {
  table
      .Value("--method", OptionValue{"LIST", "a list of methods"},
             "Runs the method lab on every bracket: the methods of LIST, separated by commas (" +
                 KnownMethods() + "); each method's table, status and order after the results.",
             [this](const std::string& list) { methods_ = LabMethodList(list); })
      .Values("--bracket", OptionValue{"A B", "two numbers", 2},
              "With --method: the bracket [A, B] instead of the scan.",
              [this](const std::vector<std::string>& ends) {
                // The two indexes rely on the value count of 2 declared above. The order of the
                // ends is not examined here.
                bracket_ = {ends[0], ends[1]};
              })
      .Value("--x0", OptionValue{"auto|a|b|NUMBER", "a start"},
             "With --method: the start of Newton's methods, the secant method and simple "
             "iteration; auto (the end where F*F'' > 0) unless given; a NUMBER needs --bracket.",
             StoreIn(x0_))
      .Value("--phi", TextValue,
             "With --method: phi(x) of simple iteration; x - lambda*F unless given.", StoreIn(phi_))
      .Value(
          "--stop", OptionValue{"interval|step|residual", "a stop"},
          "With --method: the stop of each method where it has that kind; the textbook's unless "
          "given.",
          [this](const std::string& stop) {
            if (stop == "interval") {
              stop_ = LabStop::Interval;
            } else if (stop == "step") {
              stop_ = LabStop::Step;
            } else if (stop == "residual") {
              stop_ = LabStop::Residual;
            } else {
              throw std::invalid_argument("unknown stop '" + stop + "' (interval, step, residual)");
            }
          })
      .Value("--max-iter", OptionValue{"N", "a number"},
             "With --method: the step limit of each method; 1000 unless given.", StoreIn(maxSteps_))
      .Switch("--compare", "With --method: the comparison table of the methods.",
              [this] { compare_ = true; })
      .Switch("--continue", "With --method: iterations that leave the bracket go on.",
              [this] { goOn_ = true; });
}

void LabOptions::CheckWith(bool steps, bool png) const {
  if (!Wanted()) {
    // Presence counts, not the value: even `--x0 auto` is refused without --method.
    if (bracket_ || x0_ || phi_ || stop_ || maxSteps_ || compare_ || goOn_) {
      throw std::invalid_argument(
          "--bracket, --x0, --phi, --stop, --max-iter, --compare and "
          "--continue need --method");
    }
    return;
  }
  if (bracket_ && (steps || png)) {
    throw std::invalid_argument("--bracket takes the place of the search: no --steps, no --png");
  }
  // Every text other than auto, a and b is treated as a number here, a mistyped word included;
  // whether it reads as one is left to ReadLabSettings.
  if (x0_ && *x0_ != "auto" && *x0_ != "a" && *x0_ != "b" && !bracket_) {
    throw std::invalid_argument("--x0 NUMBER needs --bracket");
  }
}

LabTexts LabOptions::Texts(const std::string& a, const std::string& b,
                           const std::string& epsilon) const {
  LabTexts texts;
  texts.a = a;
  texts.b = b;
  texts.epsilon = epsilon;
  // An option that was not given travels as an empty text.
  texts.maxSteps = maxSteps_.value_or("");
  // Without --x0, or with "auto", `start` keeps the value LabTexts begins with.
  if (x0_) {
    if (*x0_ == "a") {
      texts.start = LabStart::A;
    } else if (*x0_ == "b") {
      texts.start = LabStart::B;
    } else if (*x0_ != "auto") {
      texts.start = LabStart::Value;
      texts.startValue = *x0_;
    }
  }
  texts.phi = phi_.value_or("");
  texts.stop = stop_.value_or(LabStop::Textbook);
  texts.methods = methods_;
  // The whole method list is copied, so --continue applies to each chosen method.
  if (goOn_) texts.continueOutside = methods_;
  return texts;
}

void LabOptions::CheckBeforeSearch(const std::string& xFrom, const std::string& xTo,
                                   const std::string& epsilon) const {
  if (!Wanted()) return;
  // Filled only because ReadLabSettings needs a target; this function uses nothing but the
  // returned problem.
  LabSettings settings;
  if (bracket_) {
    if (const auto problem =
            ReadLabSettings(Texts(bracket_->first, bracket_->second, epsilon), settings)) {
      throw std::invalid_argument(*problem);
    }
    return;
  }
  // The brackets of the scan lie in the x range: what is wrong for the range
  // is wrong for them. A range that does not read is the search's to tell.
  Extended from = 0;
  Extended to = 0;
  if (!TryTextToNumber(xFrom, from) || !TryTextToNumber(xTo, to) || !(from < to)) return;
  // The whole range stands for a bracket: a scan from -10 to 10 is checked as if the bracket were
  // [-10, 10].
  if (const auto problem = ReadLabSettings(Texts(xFrom, xTo, epsilon), settings)) {
    throw std::invalid_argument(*problem);
  }
}

// Without --bracket the search must already have run, since its traces supply the brackets. A
// refused chart name or bad settings only turn the result to false, while a chart that cannot be
// written or a spent budget ends the run at once.
bool LabOptions::Run(RootSearch& search, const FieldOptions& fields, const std::string& epsilon,
                     int digits, const std::optional<std::string>& chart, MessageSink& messages,
                     std::ostream& out, std::ostream& err) const {
  struct Bracket {
    std::string heading;
    std::string a;
    std::string b;
    // Stays null for --bracket. Otherwise it points at an entry of search.Traces(), which must
    // live until the loop below is done.
    const BracketTrace* trace = nullptr;  // of the scan
  };
  std::vector<Bracket> brackets;
  if (bracket_) {
    // The lab takes F from `search`, so the formulas must be set before RunMethodLab is called.
    search.SetFormulas(fields.Text(Field::fni), fields.Text(Field::fni1));
    Extended a = 0;
    Extended b = 0;
    // The results are not tested because these numbers serve only the heading; the loop reads the
    // same texts again and reports a problem.
    TryTextToNumber(bracket_->first, a);
    TryTextToNumber(bracket_->second, b);
    brackets.push_back(
        {"Отрезок [" + IterationValue(a, digits) + "; " + IterationValue(b, digits) + "]",
         bracket_->first, bracket_->second});
  } else {
    for (const BracketTrace& trace : search.Traces()) {
      // The ends as exact as the search has them.
      brackets.push_back(
          {BracketHeading(trace, digits), NumberToText(trace.x1), NumberToText(trace.x2), &trace});
    }
  }
  const std::string equation = EquationText(fields.Text(Field::fni), fields.Text(Field::fni1));
  // Created outside the loop, so the brackets share it: a slow first one leaves less for the rest.
  WorkBudget budget{WorkLimit{}};
  bool whole = true;
  // A chart name without a file to number (none, a folder's) is refused as
  // --png refuses it; the methods are printed all the same.
  std::optional<std::string> charts = chart;
  if (std::string failure; charts && SaveRefused(*charts, "диаграмму", failure)) {
    err << "tracelon roots: " << failure << '\n';
    // Clearing the copy turns drawing off for all brackets.
    charts.reset();
    whole = false;
  }
  std::size_t done = 0;
  for (const Bracket& bracket : brackets) {
    out << '\n' << bracket.heading << '\n';
    LabSettings settings;
    // The message takes the place of this bracket's report, and the next bracket is still tried.
    if (const auto problem = ReadLabSettings(Texts(bracket.a, bracket.b, epsilon), settings)) {
      out << "Методы не выполнены: " << *problem << '\n';
      whole = false;
      continue;
    }
    // The texts of a scan bracket's ends carry 15 digits; the search's own
    // ends are the ones its course took.
    if (bracket.trace) {
      settings.a = bracket.trace->x1;
      settings.b = bracket.trace->x2;
    }
    // Declared outside the guarded call because the report, the chart and the budget check use it
    // even when a failure kept the assignment from happening.
    LabResult result;
    RunGuarded(messages, [&] { result = RunMethodLab(search, settings, budget); });
    out << LabReport(result, digits, {true, false, compare_});
    ++done;
    if (charts) {
      // Rows count from 0 and chart numbers from 1, so row 0 gives number 1. Using the row, not
      // the loop position, keeps the numbers steady when a bracket is skipped. With --bracket the
      // name is used as given.
      const std::string path =
          bracket.trace ? NumberedChartPath(*charts, bracket.trace->row + 1) : *charts;
      const QImage image =
          LabConvergenceChart(result, QSize(ChartWidth, ChartHeight), QGuiApplication::font(),
                              LabChartTitle(equation, result, digits))
              .Image();
      std::string failure;
      if (!SavePngFile(image, path, "диаграмму", failure)) {
        err << "tracelon roots: " << failure << '\n';
        return false;
      }
    }
    // Tested after printing and drawing, so what the stopped bracket yielded is still shown. That
    // bracket is already in `done`: with all settings accepted, a stop in the second of three
    // reports 2 of 3.
    if (result.workSpent) {
      err << "tracelon roots: расчёт методов занял слишком много времени и остановлен на отрезке "
          << done << " из " << brackets.size() << ".\n";
      return false;
    }
  }
  return whole;
}

}  // namespace tracelon
