#include "roots/RootSearch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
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
#include "plot/StepSequence.h"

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
// that point), the first two always, the others while they lie below xmax
// (StepSequence, many at a time). Their values are worked out ahead, a batch
// at a time, in blocks on the kept workers (or on this thread), and taken in
// order: a point that did not evaluate ahead, or raised, is evaluated again
// in its turn, so that what it gives and raises is the point's own; every
// point taken counts as one evaluation and is charged to the budget. Beside
// each value the blocks note its sign where the sign alone tells a pair of
// points apart, so that the scan passes over points that make no bracket
// many at a time.
class RootSearch::ScanValues {
 public:
  ScanValues(RootSearch& search, Extended xmin, Extended xmax, Extended h)
      : search_(search), xmin_(xmin), xmax_(xmax), h_(h) {
    xs_.reserve(BatchPoints + 1);
  }
  ~ScanValues() { blocks_.reset(); }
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

  // Passes the points after the last one Next gave that make no bracket with
  // the point before them, at most `most` of them: each worked out ahead,
  // with the sign of the last one given, both nonzero and of magnitudes whose
  // product keeps that sign. Each counts as taken by Next and Value(0); x and
  // value are those of the last one passed, and their number is returned.
  std::size_t PassQuiet(std::size_t most, Extended& x, Extended& value) {
    if (search_.scanWay_ == ScanWay::PointByPoint || at_ >= xs_.size()) return 0;
    WaitFor(at_);
    const uint8_t sign = signs_[at_];
    if (sign == NoSign) return 0;
    std::size_t passed = 0;
    std::size_t i = at_ + 1;
    while (passed < most && i < xs_.size()) {
      WaitFor(i);
      const std::size_t end = std::min({readyEnd_, xs_.size(), i + (most - passed)});
      const std::size_t same = SameSigns(i, end, sign);
      passed += same;
      i += same;
      if (i < end) break;
    }
    if (passed == 0) return 0;
    at_ += passed;
    x = xs_[at_];
    value = values_[at_];
    search_.evaluations_ += static_cast<int64_t>(passed);
    if (search_.budget_) search_.budget_->ChargeQuietly(static_cast<int64_t>(passed));
    return passed;
  }

 private:
  static constexpr std::size_t BatchPoints = 65536;
  static constexpr std::size_t ParallelPoints = 2048;
  // The sign notes: none (not worked out, zero, or so small or large that
  // a product with another value may underflow or overflow), plus, minus.
  static constexpr uint8_t NoSign = 0;
  static constexpr uint8_t Plus = 1;
  static constexpr uint8_t Minus = 2;

  // How many points from `from` on, up to `end`, carry the sign note.
  std::size_t SameSigns(std::size_t from, std::size_t end, uint8_t sign) const {
    const uint8_t* notes = signs_.get();
    std::size_t i = from;
    // Eight notes at a time: the first that differs is the lowest byte of
    // their difference that is not zero.
    const uint64_t eight = uint64_t{sign} * 0x0101010101010101;
    for (; i + 8 <= end; i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, notes + i, 8);
      if (const uint64_t differs = word ^ eight) return i - from + std::countr_zero(differs) / 8;
    }
    while (i < end && notes[i] == sign) ++i;
    return i - from;
  }

  // Makes the next batch of points, keeping the last one of the batch before
  // (the scan still stands on it), and starts working out their values.
  bool Refill() {
    blocks_.reset();
    EndBatch();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (ended_) return false;
    if (!xs_.empty()) xs_.erase(xs_.begin(), xs_.end() - 1);
    const std::size_t kept = xs_.size();
    if (!steps_) {
      // The first two points always: xmin and xmin + h.
      xs_.push_back(xmin_);
      try {
        // As Add, which raises where the sum leaves the extended range.
        const Extended sum = xmin_ + h_;
        xs_.push_back(std::isfinite(sum) ? sum : Add(xmin_, h_));
        steps_.emplace(xs_.back(), h_, xmax_, StepSequence::End::BeforeReaching, true);
      } catch (...) {
        failure_ = std::current_exception();
        ended_ = true;
      }
    }
    if (steps_) {
      const std::size_t before = xs_.size();
      xs_.resize(kept + BatchPoints);
      xs_.resize(before + steps_->Next(xs_.data() + before, kept + BatchPoints - before));
      ended_ = steps_->Ended();
      failure_ = steps_->Failure();
    }
    at_ = kept;
    if (xs_.size() == kept) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return false;
    }
    if (!values_) {
      values_.reset(new Extended[BatchPoints + 1]);
      evaluated_.reset(new bool[BatchPoints + 1]);
      signs_.reset(new uint8_t[BatchPoints + 1]);
    }
    StartBatch(kept);
    return true;
  }

  void StartBatch(std::size_t begin) {
    std::fill_n(evaluated_.get(), xs_.size(), false);
    std::fill_n(signs_.get(), xs_.size(), NoSign);
    begin_ = begin;
    readyEnd_ = begin;
    if (search_.scanWay_ == ScanWay::PointByPoint) return;
    CompiledFormula& own = *search_.compiled_;
    if (perPoint_.count() == 0) {
      // The first point alone, timed: its cost sizes the blocks.
      const auto started = std::chrono::steady_clock::now();
      WorkOut(own, begin_, begin_ + 1);
      perPoint_ = std::max<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started,
                                                     std::chrono::nanoseconds(1));
      ++begin_;
      readyEnd_ = begin_;
    }
    const std::size_t size = xs_.size();
    // A compiled formula takes its blocks whole in lanes.
    const std::size_t least = own.IsCompiled() ? CompiledFormula::FullBlock : 1;
    PointWorkers& workers = PointWorkers::Shared();
    const bool onWorkers = search_.scanWay_ == ScanWay::Workers && workers.Size() > 0 &&
                           size - begin_ >= ParallelPoints;
    threads_ = onWorkers ? workers.Size() + 1 : 1;
    std::vector<CompiledFormula>* copies =
        onWorkers ? &search_.analysis_.Copies(workers.Size()) : nullptr;
    batchStart_ = std::chrono::steady_clock::now();
    blocks_.emplace(begin_, size, PointWorkers::BlockPointsFor(perPoint_, least), onWorkers,
                    [this, &own, copies](std::size_t thread, std::size_t from, std::size_t to) {
                      WorkOut(thread == BlocksAhead::Own ? own : (*copies)[thread], from, to);
                    });
  }

  // The batch's time gives the cost per point.
  void EndBatch() {
    if (threads_ == 0) return;
    const auto took = std::chrono::steady_clock::now() - batchStart_;
    const auto points = static_cast<int64_t>(xs_.size() - begin_);
    if (points > 0) {
      perPoint_ = std::max<std::chrono::nanoseconds>(took * static_cast<int64_t>(threads_) / points,
                                                     std::chrono::nanoseconds(1));
    }
    threads_ = 0;
  }

  // Points [begin, end) worked out with `formula`, and their sign notes;
  // where it fails or raises, they are left to their turn.
  void WorkOut(CompiledFormula& formula, std::size_t begin, std::size_t end) {
    try {
      formula.EvaluateMany(&xs_[begin], end - begin, &values_[begin], &evaluated_[begin]);
    } catch (...) {
      std::fill(&evaluated_[begin], &evaluated_[end], false);
      return;
    }
    // From the sign and exponent field: magnitudes from 2^-6000 to 2^6000
    // lie well within those whose products SignsDiffer leaves alone.
    for (std::size_t i = begin; i < end; ++i) {
      if (!evaluated_[i]) continue;
      uint16_t field = 0;
      std::memcpy(&field, reinterpret_cast<const char*>(&values_[i]) + 8, 2);
      const unsigned exponent = field & 0x7fff;
      if (exponent > 16383 - 6000 && exponent < 16383 + 6000) {
        signs_[i] = (field & 0x8000) != 0 ? Minus : Plus;
      }
    }
  }

  // Until the value of point i is worked out (this thread takes blocks itself
  // while others are left).
  void WaitFor(std::size_t i) {
    if (i < readyEnd_) return;  // worked out before the blocks, or in a block done
    const std::size_t block = blocks_->BlockOf(i);
    blocks_->WaitFor(block);
    readyEnd_ = blocks_->BlockEnd(block);
  }

  RootSearch& search_;
  Extended xmin_;
  Extended xmax_;
  Extended h_;
  std::optional<StepSequence> steps_;
  bool ended_ = false;
  std::exception_ptr failure_;
  std::vector<Extended> xs_;
  std::unique_ptr<Extended[]> values_;
  std::unique_ptr<bool[]> evaluated_;
  std::unique_ptr<uint8_t[]> signs_;
  std::size_t at_ = static_cast<std::size_t>(-1);
  std::size_t begin_ = 0;
  std::size_t readyEnd_ = 0;  // points before it are worked out
  std::size_t threads_ = 0;   // that work out the batch, while it is worked out
  std::chrono::nanoseconds perPoint_{0};
  std::chrono::steady_clock::time_point batchStart_;
  std::optional<BlocksAhead> blocks_;
};

Extended RootSearch::AnalysisFunc(Extended x) {
  if (budget_) budget_->Charge();
  ++evaluations_;
  const bool compiled = compiled_ && compiled_->PreparedText() == AnalysisFormula;
  if (!compiled) {
    Extended value = 0;
    if (!EvaluateFormula(SubstituteVariable(AnalysisFormula, 'x', x), value)) {
      return std::numeric_limits<Extended>::quiet_NaN();
    }
    return value;
  }
  for (const KnownValue& known : known_) {
    if (known.known && std::memcmp(&known.x, &x, 10) == 0) return known.value;
  }
  Extended value = 0;
  if (!compiled_->Evaluate(x, value)) value = std::numeric_limits<Extended>::quiet_NaN();
  Remember(x, value);
  return value;
}

void RootSearch::Remember(Extended x, Extended value) {
  known_[nextKnown_] = {x, value, true};
  nextKnown_ = (nextKnown_ + 1) % known_.size();
}

void RootSearch::ForgetValues() {
  known_ = {};
  nextKnown_ = 0;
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
        // The methods begin at the bracket's ends, whose values the scan
        // has.
        Remember(x1, f1v);
        Remember(x2, f2v);
        if (!ProcessBracket({x1, x2, zero}, unit, main, cor)) return;
      }
    }
    leftZeroTaken = zeroTaken;
    x1 = x2;
    f1v = f2v;
    // The points that make no bracket with the one before, many at a time,
    // as far as the budget is sure not to be spent.
    const int64_t quiet = budget_ ? budget_->QuietCharges() : 0;
    if (!leftZeroTaken && quiet > 0 &&
        scan.PassQuiet(static_cast<std::size_t>(quiet), x1, f1v) > 0) {
      scanX_ = x1;
    }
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
  compiled_ = nullptr;  // while the kept formula may be prepared anew
  compiled_ = &analysis_.Prepare(AnalysisFormula);
  AnalysisFormula = compiled_->PreparedText();
  ForgetValues();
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
