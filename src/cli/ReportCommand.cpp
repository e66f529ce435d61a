/*
 * Turns the arguments of one run into a saved analysis report. The option table writes each value
 * into an Options object through callbacks, so that object has to outlive the table. Once the
 * arguments are read, exactly one output file must be named; the analysis then runs without
 * windows, its record is taken, and the chosen rows and methods decide what the report details.
 * Rows outside the table are named on the error stream but do not stop the report; they only raise
 * the exit status.
 */
#include "cli/ReportCommand.h"

#include <QDateTime>
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "canvas/HeadlessGui.h"
#include "cli/AnalysisOptions.h"
#include "cli/CommandOptions.h"
#include "cli/FieldOptions.h"
#include "cli/LabOptions.h"
#include "cli/StderrMessageSink.h"
#include "numeric/NumericText.h"
#include "roots/report/AnalysisReport.h"
#include "roots/report/ReportFile.h"

namespace tracelon {

namespace {

const char* const Command = "tracelon report";

// The callbacks of ReportOptionTable write into this object by reference, so it must stay in place
// while the table is used.
struct Options {
  AnalysisOptions analysis;
  std::vector<LabMethod> methods = AllReportMethods();
  std::optional<std::vector<int>> rows;  // from 0; every row when not given
  // Exactly one of pdf and html may be set; RunReportCommand refuses both and neither.
  std::optional<std::string> pdf;
  std::optional<std::string> html;
};

// The parts of a list separated by commas, empty ones too.
std::vector<std::string> CommaParts(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // Without a further comma, comma - start is still at least the length of the rest, and substr
    // stops at the end of the text. An empty list gives one empty part, which RowNumber refuses.
    parts.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// A whole number of at least 1 and at most the rows a table can have, as a
// row number from 0.
int RowNumber(const std::string& text, const std::string& list) {
  // Nine digits at most keep std::stoi within int; longer text gets the same refusal as text that
  // is not a number.
  const bool digits =
      !text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = digits ? std::stoi(text) : 0;
  if (number < 1) {
    throw std::invalid_argument(
        "--rows takes row numbers from 1 and ranges such as 1,3-5 or all, not '" + list + "'");
  }
  if (number > static_cast<int>(RootSearch::RowLimit)) {
    throw std::invalid_argument("--rows: no table has a row " + text + " (at most " +
                                std::to_string(RootSearch::RowLimit) + ")");
  }
  // At most RowLimit - 1, so that both the row and row + 1 are valid indices of next in ParseRows.
  return number - 1;
}

// "all", or row numbers and ranges separated by commas, each row once in
// the order first named. Every row is taken once however often the ranges
// name it: each range jumps over the rows taken before.
std::optional<std::vector<int>> ParseRows(const std::string& list) {
  // The number of rows is known only after the analysis, so the choice stays open until
  // RunReportCommand fills it in.
  if (list == "all") return std::nullopt;
  std::vector<int> rows;
  // next[row]: the first row from `row` on not yet taken, as far as known.
  std::vector<int> next(RootSearch::RowLimit + 1);
  // A row points to itself while it is untaken. The extra entry at RowLimit is never taken, so
  // following the links always ends.
  for (std::size_t row = 0; row < next.size(); ++row) next[row] = static_cast<int>(row);
  const auto untaken = [&next](int row) {
    int first = row;
    while (next[static_cast<std::size_t>(first)] != first)
      first = next[static_cast<std::size_t>(first)];
    // Points the entries passed on the way straight at the row found, so that later look-ups take
    // fewer steps.
    while (next[static_cast<std::size_t>(row)] != first) {
      row = std::exchange(next[static_cast<std::size_t>(row)], first);
    }
    return first;
  };
  // For 3-5,4-6,1 the first range takes 2, 3 and 4 counted from 0, the second jumps from 3 to 5
  // and takes only that, and the last part adds 0: the result is 2, 3, 4, 5, 0.
  for (const std::string& part : CommaParts(list)) {
    // Only the first dash splits: 1-2-3 leaves 2-3 as the end of the range, which RowNumber
    // refuses.
    const std::size_t dash = part.find('-');
    const int first = RowNumber(part.substr(0, dash), list);
    const int last = dash == std::string::npos ? first : RowNumber(part.substr(dash + 1), list);
    if (last < first) {
      throw std::invalid_argument("--rows: the range '" + part + "' ends before it begins");
    }
    for (int row = untaken(first); row <= last; row = untaken(row + 1)) {
      rows.push_back(row);
      next[static_cast<std::size_t>(row)] = row + 1;
    }
  }
  return rows;
}

CommandOptions ReportOptionTable(Options& options) {
  CommandOptions table(
      Command,
      "Runs the analysis as tracelon roots does and saves its report, as the main\n"
      "window's \"Сохранить отчёт…\" makes it, to FILE as PDF or as one HTML page:\n"
      "the heading, the formulas and parameters, the plot box with its marks, the\n"
      "results table and, for each root chosen, the course of each method. The status\n"
      "is 1 when a box was shown, a row asked for is not in the table or the file\n"
      "could not be written.\n");
  options.analysis.AddTo(table);
  table
      .Value("--method", OptionValue{"LIST", "a list of methods"},
             "The methods whose course the report gives, separated by commas (the names of "
             "tracelon roots --method, or all); all unless given.",
             [&options](const std::string& list) {
               try {
                 options.methods = LabMethodList(list);
               } catch (const std::invalid_argument& refused) {
                 throw std::invalid_argument(std::string("--method: ") + refused.what());
               }
             })
      .Value("--rows", OptionValue{"LIST|all", "a list of rows"},
             "The rows of the results table whose roots the report details: numbers from 1 "
             "and ranges, separated by commas (1,3-5), or all; all unless given.",
             [&options](const std::string& list) { options.rows = ParseRows(list); })
      .Value("--pdf", FileValue, "Writes the report to FILE as PDF.", StoreIn(options.pdf),
             "(--pdf FILE | --html FILE)")
      .Value("--html", FileValue, "Writes the report to FILE as one HTML page.",
             StoreIn(options.html), "");
  return table;
}

// The rows asked for that the table does not have, as the error stream
// says: their numbers from 1, runs of them as ranges ("5, 7-9").
std::string MissingRows(const std::vector<int>& rows, std::size_t count) {
  std::vector<int> missing;
  for (int row : rows) {
    if (static_cast<std::size_t>(row) >= count) missing.push_back(row + 1);
  }
  if (missing.empty()) return {};
  // ParseRows keeps the order in which rows were named, so sorting is needed to bring runs
  // together. No row occurs twice, so neighbours in a run differ by exactly 1.
  std::sort(missing.begin(), missing.end());
  std::string text;
  for (std::size_t i = 0; i < missing.size();) {
    std::size_t j = i;
    while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + IntegerToText(missing[i]);
    if (j > i) text += "-" + IntegerToText(missing[j]);
    i = j + 1;
  }
  return std::string(missing.size() == 1 ? "строки " : "строк ") + text +
         " нет в таблице результатов (строк в ней: " + IntegerToText(static_cast<int64_t>(count)) +
         ").";
}

}  // namespace

std::string ReportCommandUsage() {
  // Only gives the callbacks something to refer to; no argument is read into it.
  Options scratch;
  return ReportOptionTable(scratch).Usage();
}

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  const CommandOptions arguments = ReportOptionTable(options);
  if (const auto status = arguments.Read(args, out, err)) return *status;
  // Equal means that both were given or neither.
  if (options.pdf.has_value() == options.html.has_value()) {
    return arguments.Refuse("give the file of the report with --pdf or with --html, once", err);
  }
  const std::string& path = options.pdf ? *options.pdf : *options.html;
  const ReportFormat format = options.pdf ? ReportFormat::Pdf : ReportFormat::Html;
  HeadlessGui gui;
  StderrMessageSink messages(err, "Tracelon");
  CommandLineAnalysis analysis(options.analysis);
  analysis.Run(messages);
  const AnalysisRecord record = analysis.Record();

  ReportChoice choice;
  // Rows named by number stay in the choice even when the table is shorter; MissingRows picks them
  // out below.
  choice.rows = options.rows.value_or(AllRows(record.rows.size()));
  choice.methods = options.methods;
  choice.madeAt = ReportTimeText(QDateTime::currentDateTime());
  bool complete = true;
  if (const std::string missing = MissingRows(choice.rows, record.rows.size()); !missing.empty()) {
    err << Command << ": " << missing << '\n';
    complete = false;
  }
  WorkBudget budget;
  const ReportDocument document = AnalysisReport(record, choice, budget);
  std::string failure;
  if (!SaveReport(document, format, path, failure)) {
    err << Command << ": " << failure << '\n';
    return 1;
  }
  // The status can be 1 although the report was saved: a message box or a missing row is enough.
  return messages.AnyShown() || !complete ? 1 : 0;
}

int RunReportCommand(const std::vector<std::string>& args) {
  return RunReportCommand(args, std::cout, std::cerr);
}

}  // namespace tracelon
