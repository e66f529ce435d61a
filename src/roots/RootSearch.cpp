#include "roots/RootSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "formula/Formula.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "plot/PointWorkers.h"

namespace tracelon {

namespace {

const char* const MissingData = "Введены не все данные, необходимые для выполнения расчётов.";
const char* const MathFailure = "Произошла математическая ошибка. Код 001.";
const char* const CheckInput = "Проверьте правильность ввода исходных данных.";
const char* const UnknownFailure = "Произошла неопознаная ошибка. Код 1021.";
const char* const StepNotPositive = "Шаг h должен быть больше нуля.";
const char* const StepDoesNotMoveX =
    "Шаг h слишком мал для промежутка расчёта: прибавление шага не изменяет x.";
const char* const TooManyPoints =
    "Шаг h слишком мал: промежуток расчёта содержит больше 10 000 000 точек.";
const char* const EpsilonNotPositive = "Точность epsilon должна быть больше нуля.";

// The digit argument of RoundToDigits: -r as a signed 8-bit number.
int NegatedDigits(int32_t r) {
  const auto negated = static_cast<uint8_t>(0u - static_cast<uint32_t>(r));
  return static_cast<int8_t>(negated);
}

// A sign change between two values of F; a value that could not be
// evaluated never takes part in one.
bool SignsDiffer(Extended u, Extended v) {
  if (std::isnan(u) || std::isnan(v)) return false;
  // Between 1e-2000 and 1e2000 in magnitude the product neither overflows
  // nor underflows to zero: its sign is the signs' own.
  const Extended au = std::fabs(u);
  const Extended av = std::fabs(v);
  if (au > 1e-2000L && au < 1e2000L && av > 1e-2000L && av < 1e2000L) return (u < 0) != (v < 0);
  return Multiply(u, v) < 0;
}

bool Stalls(Extended x, Extended h) { return x + h == x; }

// The warning that refuses a scan that would not end or would take too long;
// nullptr when the scan may run. An epsilon that is no number is left to the
// first bracket, which reads it.
const char* ScanRefusal(Extended xmin, Extended xmax, Extended h, const std::string& epsilonText) {
  if (!(h > 0)) return StepNotPositive;
  Extended largest = std::fabs(xmin);
  if (xmax > xmin) largest = std::fmax(largest, std::fabs(xmax));
  // Adding h moves every x of the range when it moves the largest magnitude
  // and its lower neighbour (one of them rounds a tie towards itself).
  if (Stalls(largest, h) || Stalls(std::nextafter(largest, Extended{0}), h)) {
    return StepDoesNotMoveX;
  }
  if (xmax > xmin && (xmax - xmin) / h >= RootSearch::ScanPointLimit) return TooManyPoints;
  Extended epsilon = 0;
  if (TryTextToNumber(epsilonText, epsilon) && !(epsilon > 0)) return EpsilonNotPositive;
  return nullptr;
}

// Counts the evaluations of F that one method makes, also when a failure
// ends it.
class EvaluationCount {
 public:
  EvaluationCount(const int64_t& total, MethodTrace& trace)
      : total_(total), start_(total), trace_(trace) {}
  ~EvaluationCount() { trace_.evaluations = total_ - start_; }
  EvaluationCount(const EvaluationCount&) = delete;
  EvaluationCount& operator=(const EvaluationCount&) = delete;

 private:
  const int64_t& total_;
  int64_t start_;
  MethodTrace& trace_;
};

Extended Midpoint(Extended a, Extended b) { return Divide(Add(a, b), 2); }

}  // namespace

// The scan's points, made as the scan makes them: xmin, then each by adding h
// to the one before (a failure of the addition raised when the scan reaches
// that point), the first two always, the others while they lie below xmax.
// Their values are worked out ahead, a batch at a time, in blocks on the kept
// workers (or on this thread), and taken in order: a point that did not
// evaluate ahead, or raised, is evaluated again in its turn, so that what it
// gives and raises is the point's own; every point taken counts as one
// evaluation and is charged to the budget.
class RootSearch::ScanValues {
 public:
  ScanValues(RootSearch& search, Extended xmin, Extended xmax, Extended h)
      : search_(search), next_(xmin), xmax_(xmax), h_(h) {}
  ~ScanValues() { job_.reset(); }
  ScanValues(const ScanValues&) = delete;
  ScanValues& operator=(const ScanValues&) = delete;

  // The next point; false once the scan has ended.
  bool Next(Extended& x) {
    if (++at_ >= xs_.size()) {
      if (!Refill()) return false;
    }
    x = xs_[at_];
    return true;
  }

  // F at the point `back` places before the last one Next gave (0 or 1).
  Extended Value(std::size_t back) {
    const std::size_t i = at_ - back;
    if (search_.scanWay_ == ScanWay::PointByPoint) return search_.AnalysisFunc(xs_[i]);
    WaitFor(i);
    if (!evaluated_[i]) return search_.AnalysisFunc(xs_[i]);
    if (search_.budget_) search_.budget_->Charge();
    ++search_.evaluations_;
    return values_[i];
  }

 private:
  static constexpr std::size_t BatchPoints = 65536;
  static constexpr std::size_t ParallelPoints = 2048;

  // Makes the next batch of points, keeping the last one of the batch before
  // (the scan still stands on it), and starts working out their values.
  bool Refill() {
    EndJob();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (ended_) return false;
    if (!xs_.empty()) xs_.erase(xs_.begin(), xs_.end() - 1);
    const std::size_t kept = xs_.size();
    try {
      while (xs_.size() - kept < BatchPoints) {
        if (made_ > 0) {
          // As Add, which raises where the sum leaves the extended range.
          const Extended sum = next_ + h_;
          next_ = std::isfinite(sum) ? sum : Add(next_, h_);
          if (made_ >= 2 && !(next_ < xmax_)) {
            ended_ = true;
            break;
          }
        }
        xs_.push_back(next_);
        ++made_;
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
    at_ = kept;
    if (xs_.size() == kept) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return false;
    }
    values_.assign(xs_.size(), 0);
    evaluated_.reset(new bool[xs_.size()]());
    StartJob(kept);
    return true;
  }

  void StartJob(std::size_t begin) {
    begin_ = begin;
    if (search_.scanWay_ == ScanWay::PointByPoint) return;
    if (perPoint_.count() == 0) {
      // The first point alone, timed: its cost sizes the blocks.
      const auto started = std::chrono::steady_clock::now();
      WorkOut(*search_.compiled_, begin_, begin_ + 1);
      perPoint_ = std::max<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started,
                                                     std::chrono::nanoseconds(1));
      ++begin_;
    }
    readyEnd_ = begin_;
    const std::size_t size = xs_.size();
    blockPoints_ = PointWorkers::BlockPointsFor(perPoint_);
    blocks_ = (size - begin_ + blockPoints_ - 1) / blockPoints_;
    done_.reset(new std::atomic<bool>[blocks_]());
    nextBlock_.store(0);
    batchStart_ = std::chrono::steady_clock::now();
    PointWorkers& workers = PointWorkers::Shared();
    if (search_.scanWay_ != ScanWay::Workers || workers.Size() == 0 ||
        size - begin_ < ParallelPoints) {
      return;
    }
    if (copies_.size() != workers.Size()) copies_.assign(workers.Size(), *search_.compiled_);
    ending_.store(false);
    job_.emplace(
        workers,
        [this](std::size_t worker) {
          if (worker >= copies_.size()) return;
          while (!ending_.load(std::memory_order_relaxed) && WorkOutNext(copies_[worker])) {
          }
        },
        ending_);
  }

  // Waits for the kept workers; the batch's time gives the cost per point.
  void EndJob() {
    if (!job_) return;
    job_.reset();
    const auto took = std::chrono::steady_clock::now() - batchStart_;
    const auto points = static_cast<int64_t>(xs_.size() - begin_);
    if (points > 0) {
      perPoint_ = std::max<std::chrono::nanoseconds>(
          took * static_cast<int64_t>(copies_.size() + 1) / points, std::chrono::nanoseconds(1));
    }
  }

  // Points [begin, end) worked out with `formula`; where it fails or raises,
  // they are left to their turn.
  void WorkOut(CompiledFormula& formula, std::size_t begin, std::size_t end) {
    try {
      formula.EvaluateMany(&xs_[begin], end - begin, &values_[begin], &evaluated_[begin]);
    } catch (...) {
      std::fill(&evaluated_[begin], &evaluated_[end], false);
    }
  }

  // Works out the next block nobody has taken; false when none is left.
  bool WorkOutNext(CompiledFormula& formula) {
    const std::size_t block = nextBlock_.fetch_add(1);
    if (block >= blocks_) return false;
    const std::size_t begin = begin_ + block * blockPoints_;
    WorkOut(formula, begin, std::min(xs_.size(), begin + blockPoints_));
    done_[block].store(true, std::memory_order_release);
    done_[block].notify_all();
    return true;
  }

  // Until the value of point i is worked out (this thread takes blocks itself
  // while others are left).
  void WaitFor(std::size_t i) {
    if (i < readyEnd_) return;  // worked out before the blocks, or in a block done
    const std::size_t block = (i - begin_) / blockPoints_;
    while (!done_[block].load(std::memory_order_acquire)) {
      if (!WorkOutNext(*search_.compiled_)) done_[block].wait(false, std::memory_order_acquire);
    }
    readyEnd_ = std::min(xs_.size(), begin_ + (block + 1) * blockPoints_);
  }

  RootSearch& search_;
  Extended next_;
  Extended xmax_;
  Extended h_;
  std::size_t made_ = 0;
  bool ended_ = false;
  std::exception_ptr failure_;
  std::vector<Extended> xs_;
  std::vector<Extended> values_;
  std::unique_ptr<bool[]> evaluated_;
  std::size_t at_ = static_cast<std::size_t>(-1);
  std::size_t begin_ = 0;
  std::size_t readyEnd_ = 0;  // points before it are worked out
  std::size_t blockPoints_ = PointWorkers::MaxBlockPoints;
  std::size_t blocks_ = 0;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<std::size_t> nextBlock_{0};
  std::vector<CompiledFormula> copies_;
  std::chrono::nanoseconds perPoint_{0};
  std::chrono::steady_clock::time_point batchStart_;
  std::atomic<bool> ending_{false};
  std::optional<PointWorkers::Job> job_;
};

Extended RootSearch::AnalysisFunc(Extended x) {
  if (budget_) budget_->Charge();
  ++evaluations_;
  Extended value = 0;
  const bool evaluated = compiled_ && compiled_->PreparedText() == AnalysisFormula
                             ? compiled_->Evaluate(x, value)
                             : EvaluateFormula(SubstituteVariable(AnalysisFormula, 'x', x), value);
  if (!evaluated) return std::numeric_limits<Extended>::quiet_NaN();
  return value;
}

void RootSearch::Run(PlotUnit& unit, PlotHost& main, AnalysisHost& cor) {
  // One budget for the whole command, the plotting it starts included.
  WorkBudget budget(unit.work);
  if (unit.Plotted != 1) DrawCommand(unit, main, budget);
  cor.ClearTable();
  budget_ = &budget;
  k_ = 0;
  rows_ = 0;
  scanX_ = 0;
  evaluations_ = 0;
  traces_.clear();
  recordedSteps_ = 0;
  MessageSink& messages = main.Messages();
  try {
    Search(unit, main, cor);
  } catch (const WorkSpent&) {
    messages.ShowMessageBox(WorkSpentText(), MessageKind::Warning);
  } catch (const EMathError&) {
    messages.ShowMessageBox(MathFailure, MessageKind::Error);
  } catch (const EAccessViolation&) {
    messages.ShowMessageBox(CheckInput, MessageKind::Error);
  } catch (const std::exception&) {
    messages.ShowMessageBox(UnknownFailure, MessageKind::Error);
  }
  budget_ = nullptr;
  cor.SetResultCaption("Результат (всего корней " + IntegerToText(k_) + ")");
}

std::string RootSearch::WorkSpentText() const {
  return "Расчёт занял слишком много времени и остановлен при x = " + NumberToText(scanX_) +
         " (промежуток расчёта от " + NumberToText(xmin_) + " до " + NumberToText(xmax_) +
         "); строк в таблице: " + IntegerToText(rows_) +
         ". Увеличьте шаг h или epsilon, сузьте промежуток или упростите формулу.";
}

void RootSearch::Search(PlotUnit& unit, PlotHost& main, AnalysisHost& cor) {
  MessageSink& messages = main.Messages();
  digits_ = NegatedDigits(TextToInteger(cor.AnalysisText(AnalysisField::r)));

  const std::string f1 = main.FieldText(Field::fni);
  const std::string f2 = main.FieldText(Field::fni1);
  AnalysisFormula = f1 + "-" + f2;
  if (f1.empty() || f2.empty()) {
    messages.ShowMessageBox(MissingData, MessageKind::Warning);
    return;
  }
  PrepareAnalysisFormula();
  const Extended xmin = TextToNumber(main.FieldText(Field::xme));
  const Extended xmax = TextToNumber(main.FieldText(Field::xmae));
  const Extended h = TextToNumber(cor.AnalysisText(AnalysisField::hv));
  if (const char* refusal = ScanRefusal(xmin, xmax, h, cor.AnalysisText(AnalysisField::ev))) {
    messages.ShowMessageBox(refusal, MessageKind::Warning);
    return;
  }
  xmin_ = xmin;
  xmax_ = xmax;

  // Each scan point is evaluated once. A pair is a bracket where F changes
  // its sign, and also where F is exactly zero at a scan point: at the pair's
  // right end, or at its left end when that zero has not yet given a row (at
  // the first point, or after a point where F cannot be evaluated). The
  // points are made and taken in order; their values may be worked out ahead.
  ScanValues scan(*this, xmin, xmax, h);
  Extended x1 = 0;
  Extended x2 = 0;
  scan.Next(x1);
  scan.Next(x2);
  scanX_ = x1;
  Extended f1v = scan.Value(1);
  bool leftZeroTaken = false;
  for (;;) {
    scanX_ = x2;
    const Extended f2v = scan.Value(0);
    bool zeroTaken = false;
    if (!std::isnan(f1v) && !std::isnan(f2v)) {
      const bool signChange = SignsDiffer(f1v, f2v);
      ZeroEnd zero = ZeroEnd::None;
      if (f1v == 0 && !leftZeroTaken) {
        zero = ZeroEnd::Left;
      } else if (f2v == 0) {
        zero = ZeroEnd::Right;
        zeroTaken = true;
      }
      if (signChange || zero != ZeroEnd::None) {
        if (static_cast<size_t>(k_) >= rowLimit_) {
          messages.ShowMessageBox("Найдено слишком много корней: расчёт остановлен после " +
                                      IntegerToText(static_cast<int64_t>(rowLimit_)) +
                                      " строк таблицы.",
                                  MessageKind::Warning);
          return;
        }
        if (!ProcessBracket({x1, x2, zero}, unit, main, cor)) return;
      }
    }
    leftZeroTaken = zeroTaken;
    x1 = x2;
    f1v = f2v;
    if (!scan.Next(x2)) break;
  }
}

bool RootSearch::ProcessBracket(const Bracket& bracket, PlotUnit& unit, PlotHost& main,
                                AnalysisHost& cor) {
  const int row = k_;
  cor.AppendRow();
  ++rows_;
  // Beyond the limit a bracket's course is followed in scratch_ and not kept.
  recording_ = traces_.size() < traceBracketLimit_;
  if (recording_) traces_.emplace_back();
  BracketTrace& trace = recording_ ? traces_.back() : scratch_;
  trace = BracketTrace{row, bracket.x1, bracket.x2, {}, {}};
  cor.SetCell(0, row, Cell(bracket.x1));
  cor.SetCell(1, row, Cell(bracket.x2));

  const Extended epsilon = TextToNumber(cor.AnalysisText(AnalysisField::ev));
  if (!(epsilon > 0)) {
    main.Messages().ShowMessageBox(EpsilonNotPositive, MessageKind::Warning);
    return false;
  }

  const Extended result = Bisection(bracket, epsilon, trace.bisection);
  cor.SetCell(2, row, Cell(result));

  if (cor.MarksWanted()) {
    Canvas& canvas = unit.dr;
    canvas.SetPenColor(RootMarkColour);
    const int32_t column = Column(unit.mapping, result);
    canvas.MoveToEx(column, 0);
    canvas.LineTo(column, Canvas::Height);
  }

  Chords(bracket, epsilon, row, cor, trace.chords);
  ++k_;
  return true;
}

Extended RootSearch::Bisection(const Bracket& bracket, Extended epsilon, MethodTrace& trace) {
  EvaluationCount count(evaluations_, trace);
  Extended a = bracket.x1;
  Extended b = bracket.x2;
  Extended result = 0;
  if (bracket.zero != ZeroEnd::None) {
    result = bracket.zero == ZeroEnd::Left ? a : b;
    trace.stop = MethodStop::ZeroAtEnd;
  } else {
    for (int k = 1;; ++k) {
      const Extended width = Subtract(b, a);
      const Extended c = Midpoint(a, b);
      if (!(a < c && c < b)) {
        result = c;
        trace.stop = MethodStop::NoShrink;
        break;
      }
      const Extended fa = AnalysisFunc(a);
      const Extended fc = AnalysisFunc(c);
      Record(trace, {k, a, b, c, fc, true, width, fa, 0, false});
      if (std::isnan(fc) || fc == 0) {
        result = c;
        trace.stop = fc == 0 ? MethodStop::ZeroAtPoint : MethodStop::Unevaluable;
        break;
      }
      if (SignsDiffer(fa, fc)) {
        b = c;
      } else {
        a = c;
      }
      if (Subtract(b, a) <= epsilon) {
        result = Midpoint(a, b);
        trace.stop = MethodStop::Tolerance;
        break;
      }
    }
  }
  trace.finalA = a;
  trace.finalB = b;
  trace.result = result;
  return result;
}

void RootSearch::Chords(const Bracket& bracket, Extended epsilon, int row, AnalysisHost& cor,
                        MethodTrace& trace) {
  EvaluationCount count(evaluations_, trace);
  Extended a = bracket.x1;
  Extended b = bracket.x2;
  Extended c = 0;
  if (bracket.zero != ZeroEnd::None) {
    c = bracket.zero == ZeroEnd::Left ? a : b;
    trace.stop = MethodStop::ZeroAtEnd;
  } else {
    const Extended fb = AnalysisFunc(b);
    const Extended fa = AnalysisFunc(a);
    Extended q = Divide(Subtract(b, a), Subtract(fb, fa));
    c = Subtract(a, Multiply(AnalysisFunc(a), q));
    Record(trace, {1, a, b, c, 0, false, Subtract(b, a), fa, fb, true});
    int steps = 0;
    while (std::fabs(Subtract(b, a)) > epsilon) {
      if (steps == ChordStepLimit) {
        trace.stop = MethodStop::StepLimit;
        break;
      }
      const Extended fa2 = AnalysisFunc(a);
      const Extended fc = AnalysisFunc(c);
      if (IterationStep* last = LastRecorded(trace)) {
        last->fc = fc;
        last->fcKnown = true;
      }
      if (std::isnan(fc) || fc == 0) {
        trace.stop = fc == 0 ? MethodStop::ZeroAtPoint : MethodStop::Unevaluable;
        break;
      }
      if (SignsDiffer(fa2, fc)) {
        b = c;
      } else {
        a = c;
      }
      const Extended fb2 = AnalysisFunc(b);
      const Extended fa3 = AnalysisFunc(a);
      q = Divide(Subtract(b, a), Subtract(fb2, fa3));
      const Extended next = Subtract(c, Multiply(AnalysisFunc(c), q));
      const bool moved = next != c;
      c = next;
      ++steps;
      Record(trace, {steps + 1, a, b, c, 0, false, Subtract(b, a), fa3, fb2, true});
      cor.SetCell(3, row, Cell(c));
      if (!moved) {
        // The point is the one just evaluated.
        if (IterationStep* last = LastRecorded(trace)) {
          last->fc = fc;
          last->fcKnown = true;
        }
        trace.stop = MethodStop::NoMove;
        break;
      }
    }
    if (trace.stop == MethodStop::Running) trace.stop = MethodStop::Tolerance;
    // The method ends on a point at which it needs F no more; F there tells
    // how close the point came, so the course keeps it too, outside the
    // method's count of evaluations.
    if (IterationStep* last = LastRecorded(trace); last && !last->fcKnown) {
      try {
        const Extended value = AnalysisFunc(last->c);
        --evaluations_;
        last->fc = value;
        last->fcKnown = !std::isnan(value);
      } catch (const Exception&) {
        --evaluations_;  // F fails there: the cell stays empty
      }
    }
  }
  trace.finalA = a;
  trace.finalB = b;
  trace.result = c;
  cor.SetCell(3, row, Cell(c));
}

int RootSearch::DigitsArgumentFor(int32_t r) { return NegatedDigits(r); }

void RootSearch::PrepareAnalysisFormula() {
  compiled_ = CompiledFormula::Prepare(AnalysisFormula);
  AnalysisFormula = compiled_->PreparedText();
}

void RootSearch::SetFormulas(const std::string& f1, const std::string& f2) {
  AnalysisFormula = f1 + "-" + f2;
  PrepareAnalysisFormula();
}

// For the time of work beside a run: its budget, and the run's count of
// evaluations and course put back at the end.
class RootSearch::BesideRun {
 public:
  BesideRun(RootSearch& search, WorkBudget& budget)
      : search_(search),
        budget_(std::exchange(search.budget_, &budget)),
        evaluations_(search.evaluations_),
        recording_(std::exchange(search.recording_, true)),
        recordedSteps_(std::exchange(search.recordedSteps_, 0)) {}
  ~BesideRun() {
    search_.budget_ = budget_;
    search_.evaluations_ = evaluations_;
    search_.recording_ = recording_;
    search_.recordedSteps_ = recordedSteps_;
  }
  BesideRun(const BesideRun&) = delete;
  BesideRun& operator=(const BesideRun&) = delete;

 private:
  RootSearch& search_;
  WorkBudget* budget_;
  int64_t evaluations_;
  bool recording_;
  size_t recordedSteps_;
};

Extended RootSearch::AnalysisFunc(Extended x, WorkBudget& budget) {
  const BesideRun beside(*this, budget);
  return AnalysisFunc(x);
}

void RootSearch::ChordsOn(Extended x1, Extended x2, Extended epsilon, WorkBudget& budget,
                          MethodTrace& trace) {
  // What a run does with the cells is not wanted here.
  class NoTable : public AnalysisHost {
   public:
    std::string AnalysisText(AnalysisField) const override { return {}; }
    bool MarksWanted() const override { return false; }
    void ClearTable() override {}
    void AppendRow() override {}
    void SetCell(int, int, const std::string&) override {}
    void SetResultCaption(const std::string&) override {}
  } table;
  const BesideRun beside(*this, budget);
  trace = MethodTrace{};
  ZeroEnd zero = ZeroEnd::None;
  if (AnalysisFunc(x1) == 0) {
    zero = ZeroEnd::Left;
  } else if (AnalysisFunc(x2) == 0) {
    zero = ZeroEnd::Right;
  }
  Chords({x1, x2, zero}, epsilon, 0, table, trace);
}

void RootSearch::SetTraceLimits(size_t brackets, size_t steps) {
  traceBracketLimit_ = brackets;
  traceStepLimit_ = steps;
}

void RootSearch::Record(MethodTrace& trace, const IterationStep& step) {
  ++trace.stepCount;
  if (!recording_ || recordedSteps_ >= traceStepLimit_) return;
  trace.steps.push_back(step);
  ++recordedSteps_;
}

IterationStep* RootSearch::LastRecorded(MethodTrace& trace) {
  if (trace.steps.empty() || static_cast<int64_t>(trace.steps.size()) != trace.stepCount) {
    return nullptr;
  }
  return &trace.steps.back();
}

std::string RootSearch::Cell(Extended value) const {
  return NumberToText(RoundToDigits(ToDouble(value), digits_));
}

}  // namespace tracelon
