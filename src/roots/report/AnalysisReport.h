// The report of an analysis, as a student hands it in: a heading with the
// program's name and version and the time it was made; the formulas, the
// equation, the ranges, the step, h, epsilon and r; the plot box as drawn,
// root marks and all; the results table under its caption "Результат (всего
// корней N)"; and for every root chosen, the conditions on its bracket, the
// course of each method chosen (bisection and the chords as the iteration
// window shows them, the others as the method lab runs them), the comparison
// of the methods with their orders of convergence, the convergence chart of
// every method and the chart of its order. Every number is the
// program's own text, with the decimal separator in use. The main window,
// the analysis and iteration windows and `tracelon report` all make it here.
#pragma once

#include <QDateTime>
#include <QImage>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"
#include "plot/WorkBudget.h"
#include "roots/AnalysisHost.h"
#include "roots/RootSearch.h"
#include "roots/RootTrace.h"
#include "roots/lab/MethodLab.h"
#include "roots/report/ReportDocument.h"

namespace tracelon {

// The texts a search reads: the main window's fields and the analysis
// window's edits.
struct AnalysisTexts {
  std::array<std::string, 7> fields;  // by Field
  std::array<std::string, 3> edits;   // by AnalysisField
  const std::string& FieldText(Field field) const { return fields[static_cast<size_t>(field)]; }
  const std::string& EditText(AnalysisField field) const {
    return edits[static_cast<size_t>(field)];
  }
  // The texts as the windows (or the command line's hosts) hold them now.
  static AnalysisTexts Of(const PlotHost& main, const AnalysisHost& cor);
};

// What the report tells of one analysis.
struct AnalysisRecord {
  // The texts as the last search read them (as they are now, when no search
  // has run).
  AnalysisTexts texts;
  // Whether a search has run; the results table and the course of its rows.
  bool searched = false;
  std::string caption = "Результат";
  std::vector<std::array<std::string, 4>> rows;
  const std::vector<BracketTrace>* traces = nullptr;
  // The search that ran, whose formula the method lab evaluates on each
  // bracket; none: the report gives the search's two methods alone.
  RootSearch* search = nullptr;
  // The course of `ran`'s last run, its digits and `ran` itself for the lab.
  void TakeSearch(RootSearch& ran) {
    traces = &ran.Traces();
    search = &ran;
    digits = ran.DigitsArgument();
  }
  int digits = 0;        // the digit argument the search rounded with
  Extended epsilon = 0;  // the tolerance it used; 0 when it was no number
  // The plot box as drawn.
  QImage plot;
};

// Every method of the lab, in its order: the methods whose course a report
// gives for each root unless told otherwise.
std::vector<LabMethod> AllReportMethods();

// Which parts a report has.
struct ReportChoice {
  bool plot = true;   // the plot box
  bool table = true;  // the results table
  // The rows (from 0) whose roots are given in detail, in this order.
  std::vector<int> rows;
  // The methods given for each of them, in this order: bisection and the
  // chords as the iteration window shows them, the others as the lab does.
  std::vector<LabMethod> methods = AllReportMethods();
  // Whether the lab runs on each bracket: its conditions, methods,
  // comparison and charts; without it, the search's two methods and the
  // iteration window's chart.
  bool lab = true;
  // When the report was made, as its heading says: "12.05.2026 14:03".
  std::string madeAt;
};

// Details are given for this many roots at most, a method's steps in a
// table for this many at most, the results table for this many rows.
inline constexpr size_t ReportRootLimit = 100;
inline constexpr size_t ReportStepLimit = 200;
inline constexpr size_t ReportTableRowLimit = 10000;
// The size of a convergence chart in the report, and of the lab's chart of
// the order.
inline constexpr int ReportChartWidth = 800;
inline constexpr int ReportChartHeight = 400;
inline constexpr int ReportOrderChartWidth = 800;
inline constexpr int ReportOrderChartHeight = 600;

// The report. The details of each root are made while `budget` lasts; where
// it runs out, or more roots are chosen than ReportRootLimit, the report says
// for how many of them the details are given.
ReportDocument AnalysisReport(const AnalysisRecord& record, const ReportChoice& choice,
                              WorkBudget& budget);

// "Tracelon v.1.8".
std::string ProgramNameAndVersion();

// The time as the report's heading gives it: "12.05.2026 14:03".
std::string ReportTimeText(const QDateTime& time);

// Every row of the table, 0, 1, ... count - 1.
std::vector<int> AllRows(size_t count);

}  // namespace tracelon
