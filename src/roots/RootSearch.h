// The root search of the analysis window: F = F1 - F2 is scanned over the x
// range with the step h for sign changes, and every bracket is refined by
// bisection and by the chord method. Plain C++: the window, the command line
// and the tests run the same search through PlotHost and AnalysisHost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formula/fast/CompiledFormula.h"
#include "numeric/NumericText.h"
#include "plot/KeptFormula.h"
#include "plot/PlotUnit.h"
#include "plot/WorkBudget.h"
#include "roots/AnalysisHost.h"
#include "roots/RootTrace.h"

namespace tracelon {

class RootSearch {
 public:
  // Guards that keep the search finite.
  static constexpr int ChordStepLimit = 10000;
  static constexpr Extended ScanPointLimit = 10000000;
  // How much of a run's course is kept: the brackets, and the steps of all
  // methods together. Counts and results are kept for every bracket kept.
  static constexpr size_t TraceBracketLimit = 100000;
  // The scan stops with a warning when the table has this many rows.
  static constexpr size_t RowLimit = 100000;
  static constexpr size_t TraceStepLimit = 200000;

  // The analysis command of the button "Вычислить": plots first when
  // unit.Plotted is not 1, then fills the table row by row, marks the roots on
  // unit.dr and sets the caption. Its messages go to main.Messages(); a
  // failure that the plotting passes on leaves this function before the table
  // is touched. The whole command, its plotting included, works for at most
  // the time of unit.work; once that is spent, the search stops where it is
  // with a warning that says how far along x it got and how many rows the
  // table has, keeping the rows (the one begun too) and the marks.
  void Run(PlotUnit& unit, PlotHost& main, AnalysisHost& cor);

  // F at x: AnalysisFormula with x substituted, evaluated. A text that cannot
  // be evaluated gives NaN, which never forms a bracket.
  Extended AnalysisFunc(Extended x);

  // F1, a minus sign and F2, prepared; kept between runs.
  std::string AnalysisFormula;

  // Work beside a run (the method lab, `tracelon roots --bracket`), with the
  // formula of the last run or of SetFormulas, each evaluation of F charged
  // to `budget`; Evaluations() and the course of the last run stay as they
  // are. SetFormulas prepares F1, "-" and F2 as a run does, without running.
  void SetFormulas(const std::string& f1, const std::string& f2);
  Extended AnalysisFunc(Extended x, WorkBudget& budget);
  // The chord method of a run on [x1, x2] with epsilon, its course in
  // `trace` (also when a failure leaves it); F exactly 0 at x1 or x2 ends it
  // there, as at a scan point.
  void ChordsOn(Extended x1, Extended x2, Extended epsilon, WorkBudget& budget, MethodTrace& trace);

  // Results of the last run: the number of completed brackets (the count of
  // the caption), the course of every bracket begun, and all evaluations.
  int Count() const { return k_; }
  const std::vector<BracketTrace>& Traces() const { return traces_; }
  int64_t Evaluations() const { return evaluations_; }
  // The digit argument of RoundToDigits with which the last run rounded, and
  // the one for r decimals: -r as a signed 8-bit number.
  int DigitsArgument() const { return digits_; }
  static int DigitsArgumentFor(int32_t r);
  // Lower limits than TraceBracketLimit and TraceStepLimit, for the tests.
  void SetTraceLimits(size_t brackets, size_t steps);
  void SetRowLimit(size_t rows) { rowLimit_ = rows; }

  // How the scan evaluates F: its points in blocks on the kept workers (the
  // program's way), in blocks on this thread alone, or one point at a time
  // (the plain way, which the blocks are held to). The rows, cells, messages
  // and counts are the same every way.
  enum class ScanWay { Workers, OneThread, PointByPoint };
  void SetScanWay(ScanWay way) { scanWay_ = way; }

 private:
  // F1-F2 prepared, with the workers' copies, kept between runs; compiled_
  // is used while AnalysisFormula is its text.
  KeptFormula analysis_;
  CompiledFormula* compiled_ = nullptr;

  // The last values of F that compiled_ gave (NaN where it did not
  // evaluate), by the bits of x: bisection and chords take the same few
  // points again and again (the chords five times a step, one of them new),
  // and begin at the bracket's ends. Each call still counts and is charged.
  struct KnownValue {
    Extended x = 0;
    Extended value = 0;
    bool known = false;
  };
  void Remember(Extended x, Extended value);
  void ForgetValues();
  std::array<KnownValue, 4> known_{};
  std::size_t nextKnown_ = 0;

  class ScanValues;

  enum class ZeroEnd { None, Left, Right };
  struct Bracket {
    Extended x1;
    Extended x2;
    ZeroEnd zero;
  };

  void Search(PlotUnit& unit, PlotHost& main, AnalysisHost& cor);
  void PrepareAnalysisFormula();
  class BesideRun;
  bool ProcessBracket(const Bracket& bracket, PlotUnit& unit, PlotHost& main, AnalysisHost& cor);
  Extended Bisection(const Bracket& bracket, Extended epsilon, MethodTrace& trace);
  void Chords(const Bracket& bracket, Extended epsilon, int row, AnalysisHost& cor,
              MethodTrace& trace);
  std::string Cell(Extended value) const;
  std::string WorkSpentText() const;
  void Record(MethodTrace& trace, const IterationStep& step);
  IterationStep* LastRecorded(MethodTrace& trace);

  int k_ = 0;
  int digits_ = 0;
  int64_t evaluations_ = 0;
  // The run's budget while it runs; every evaluation of F is charged to it.
  WorkBudget* budget_ = nullptr;
  int rows_ = 0;        // rows appended, the one begun included
  Extended scanX_ = 0;  // the scan point reached
  Extended xmin_ = 0;
  Extended xmax_ = 0;
  std::vector<BracketTrace> traces_;
  BracketTrace scratch_;
  bool recording_ = true;
  size_t recordedSteps_ = 0;
  size_t traceBracketLimit_ = TraceBracketLimit;
  size_t traceStepLimit_ = TraceStepLimit;
  size_t rowLimit_ = RowLimit;
  ScanWay scanWay_ = ScanWay::Workers;
};

}  // namespace tracelon
