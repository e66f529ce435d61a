// The draw command: the empty plot for the ranges of the fields, then F1 in
// red and F2 in blue, point by point from the lower x bound with the step.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formula/fast/CompiledFormula.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "plot/PlotUnit.h"
#include "plot/PointWorkers.h"
#include "plot/WorkBudget.h"

namespace tracelon {

namespace {

constexpr const char* ZeroDivideText = "Произошла математическая ошибка. Деление на ноль. Код 001.";
constexpr const char* UnderflowText =
    "Произошла математическая ошибка. Переполнение стёка в операции с числами с плавающей "
    "точкой. Код 002.";
constexpr const char* InvalidOpText =
    "Произошла математическая ошибка. Инструкция с недопустимыми аргументами. Код 003.";
constexpr const char* BadInputText = "Проверьте правильность ввода исходных данных.";
constexpr const char* UnknownFailureText = "Произошла неопознаная ошибка. Код 1021.";

double FieldNumber(PlotHost& host, Field field) {
  return ToDouble(TextToNumber(host.FieldText(field)));
}

// The step must bring x beyond xmax in a bounded number of points: above zero,
// not more than MaxCurveSteps steps over the range, and at least one unit in
// the last place of the x of largest magnitude on the range, so that adding it
// moves every x of the range (a smaller step may leave some x unchanged).
bool StepAccepted(double step, Extended xmin, Extended xmax) {
  if (!(step > 0)) return false;
  if (xmin > xmax) return true;  // the first step already ends the curve
  const Extended largest = std::fmax(std::fabs(xmin), std::fabs(xmax));
  const Extended unit =
      std::nextafter(largest, std::numeric_limits<Extended>::infinity()) - largest;
  if (static_cast<Extended>(step) < unit) return false;
  return !((xmax - xmin) / step > MaxCurveSteps);
}

// Long curves have their values worked out ahead of the drawing by the kept
// workers, BatchPoints points at a time in blocks (PointWorkers); the drawing
// goes through the points in order as it does for a short curve. A curve goes
// ahead when it has at least ParallelPoints points or when its points, at the
// cost measured on its first one, take more than ParallelWork.
constexpr std::size_t ParallelPoints = 2048;
constexpr std::size_t BatchPoints = 65536;
constexpr std::size_t MaxBlockPoints = PointWorkers::MaxBlockPoints;
constexpr std::chrono::nanoseconds ParallelWork = std::chrono::milliseconds(5);

// The pixel of a point worked out ahead, when it evaluated and its pixel is
// placed (its value is kept apart: the drawing needs only the last one); a
// point that did not (or raised) is evaluated and placed again by the drawing
// itself, in its turn, so that the output it leaves and the failure it raises
// are those of the point. The drawing reads every pixel from the memory of
// the thread that wrote it, so a pixel is kept small.
struct PixelAhead {
  // No placed pixel has this column: the point is evaluated again.
  static constexpr int64_t Again = std::numeric_limits<int64_t>::min();
  int64_t column = Again;
  int64_t row = 0;
};

class CurvePlotter {
 public:
  CurvePlotter(PlotUnit& unit, PlotHost& host, double step, Extended xmax, WorkBudget& budget)
      : unit_(unit), host_(host), step_(step), xmax_(xmax), budget_(budget) {}

  void Plot(Field field, Colour colour) {
    curve_ = field;
    unit_.dr.SetPenColor(colour);
    CompiledFormula formula = CompiledFormula::Prepare(host_.FieldText(field));
    unit_.PlotX = TextToNumber(host_.FieldText(Field::xme));
    colour_ = colour;
    penPlaced_ = false;
    drawnFirst_ = false;
    budget_.Charge();
    const auto started = std::chrono::steady_clock::now();
    PlaceFirst(Evaluate(formula));
    perPoint_ = std::chrono::steady_clock::now() - started;
    if (unit_.PlotX > xmax_) {
      // The first step already passes the upper bound: one more point.
      PlotInTurn(formula);
      return;
    }
    const Extended points = (xmax_ - unit_.PlotX) / step_ + 1;
    const std::size_t threads = PointWorkers::Shared().Size() + 1;
    const bool costly = points * static_cast<Extended>(perPoint_.count()) >
                        static_cast<Extended>(ParallelWork.count());
    if (threads > 1 && (points >= ParallelPoints || costly)) {
      PlotAhead(formula, threads);
    } else {
      PlotInTurn(formula);
    }
  }

  // The curve being drawn, and the x of its last point drawn (PlotX).
  Field Curve() const { return curve_; }

 private:
  // Point by point after the first: x plus the step until x passes the upper
  // bound (that last point included).
  void PlotInTurn(CompiledFormula& formula) {
    do {
      budget_.Charge();
      unit_.PlotX = unit_.PlotX + step_;
      Place(Evaluate(formula));
    } while (!(unit_.PlotX > xmax_));
  }

  // The same points: the x values by the same additions; their values by
  // the other threads, each with its copy of the formula, a block of points
  // at a time, while this thread draws the blocks in order as they are done
  // (and works out a block itself when the next one to draw is not done).
  void PlotAhead(CompiledFormula& formula, std::size_t threads) {
    std::vector<CompiledFormula> copies(threads - 1, formula);
    Batch batch;
    batch.xs.reserve(BatchPoints);
    Extended x = unit_.PlotX;
    bool ended = false;
    while (!ended) {
      batch.xs.clear();
      while (batch.xs.size() < BatchPoints && !ended) {
        x = x + step_;
        ended = x > xmax_;
        batch.xs.push_back(x);
      }
      batch.values.assign(batch.xs.size(), 0);
      batch.pixels.assign(batch.xs.size(), PixelAhead{});
      const auto started = std::chrono::steady_clock::now();
      PlotBatch(formula, copies, batch, PointWorkers::BlockPointsFor(perPoint_));
      const auto took = std::chrono::steady_clock::now() - started;
      perPoint_ = took * static_cast<int64_t>(threads) / static_cast<int64_t>(batch.xs.size());
    }
  }

  struct Batch {
    std::vector<Extended> xs;
    std::vector<Extended> values;
    std::vector<PixelAhead> pixels;
  };

  void PlotBatch(CompiledFormula& formula, std::vector<CompiledFormula>& copies, Batch& batch,
                 std::size_t blockPoints) {
    const std::size_t size = batch.xs.size();
    const std::size_t blocks = (size + blockPoints - 1) / blockPoints;
    const auto blockEnd = [&](std::size_t block) {
      return std::min(size, (block + 1) * blockPoints);
    };
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[blocks]());
    std::atomic<std::size_t> next{0};
    // Works out the next block nobody has taken; false when none is left.
    const auto workOutNext = [&](CompiledFormula& own) {
      const std::size_t block = next.fetch_add(1);
      if (block >= blocks) return false;
      WorkOutRange(own, unit_.mapping, batch, block * blockPoints, blockEnd(block));
      done[block].store(true, std::memory_order_release);
      done[block].notify_all();
      return true;
    };
    // The kept threads take blocks until none is left or the drawing ends;
    // declared last, so that leaving (after a failure too) waits for them
    // before anything they use goes. Threads it lacks leave their work here.
    std::atomic<bool> ending{false};
    const PointWorkers::Job job(
        PointWorkers::Shared(),
        [&](std::size_t worker) {
          if (worker >= copies.size()) return;
          while (!ending.load(std::memory_order_relaxed) && workOutNext(copies[worker])) {
          }
        },
        ending);
    // The value of the last point placed from its pixel, left in PlotValue
    // before a point is evaluated again and at the end; PlotX follows the
    // points drawn, so that a budget spent leaves it at the last one.
    std::size_t lastPlaced = size;
    const auto leaveValue = [&] {
      if (lastPlaced < size) unit_.PlotValue = batch.values[lastPlaced];
      lastPlaced = size;
    };
    for (std::size_t block = 0; block < blocks; ++block) {
      if (budget_.Spent()) {
        leaveValue();
        throw WorkSpent{};
      }
      while (!done[block].load(std::memory_order_acquire)) {
        if (!workOutNext(formula)) done[block].wait(false, std::memory_order_acquire);
      }
      for (std::size_t i = block * blockPoints; i < blockEnd(block); ++i) {
        const PixelAhead pixel = batch.pixels[i];
        if (pixel.column != PixelAhead::Again) {
          lastPlaced = i;
          unit_.PlotX = batch.xs[i];
          PlaceAt(pixel.column, pixel.row);
          continue;
        }
        leaveValue();
        budget_.Charge();
        unit_.PlotX = batch.xs[i];
        Place(Evaluate(formula));
      }
    }
    leaveValue();
  }

  static void WorkOutRange(CompiledFormula& formula, const PlotMapping& mapping, Batch& batch,
                           std::size_t begin, std::size_t end) {
    // Points that do not evaluate, or fail otherwise, are left to the
    // drawing thread, which evaluates them again and meets the failure.
    bool evaluated[MaxBlockPoints];
    try {
      formula.EvaluateMany(&batch.xs[begin], end - begin, &batch.values[begin], evaluated);
    } catch (...) {
      return;
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (!evaluated[i - begin]) continue;
      try {
        const int64_t column = TrueColumn(mapping, batch.xs[i]);
        batch.pixels[i] = PixelAhead{column, TrueRow(mapping, batch.values[i])};
      } catch (...) {
        batch.pixels[i] = PixelAhead{};
      }
    }
  }

  // The first point only places the pen.
  void PlaceFirst(bool evaluated) {
    drawnFirst_ = true;
    if (evaluated) {
      unit_.dr.MoveToEx(TrueColumn(unit_.mapping, unit_.PlotX),
                        TrueRow(unit_.mapping, unit_.PlotValue));
      penPlaced_ = true;
    }
  }

  // In segment mode the pen stands at the last point that evaluated; after a
  // point that did not, the line starts again at the next one that does.
  void Place(bool evaluated) {
    if (!evaluated) {
      penPlaced_ = false;
      return;
    }
    const int64_t column = TrueColumn(unit_.mapping, unit_.PlotX);
    PlaceAt(column, TrueRow(unit_.mapping, unit_.PlotValue));
  }

  void PlaceAt(int64_t column, int64_t row) {
    Canvas& canvas = unit_.dr;
    if (unit_.PixelMode == 1) {
      canvas.SetPixel(column, row, colour_);
    } else if (penPlaced_) {
      canvas.LineTo(column, row);
    } else {
      canvas.MoveToEx(column, row);
      penPlaced_ = true;
    }
  }

  bool Evaluate(CompiledFormula& formula) { return formula.Evaluate(unit_.PlotX, unit_.PlotValue); }

  PlotUnit& unit_;
  PlotHost& host_;
  double step_;
  Extended xmax_;
  WorkBudget& budget_;
  Field curve_ = Field::fni;
  Colour colour_ = clBlack;
  bool penPlaced_ = false;
  bool drawnFirst_ = false;
  std::chrono::nanoseconds perPoint_{0};
};

// The warning of a draw command whose budget ran out while it drew `curve`;
// PlotX is the x of the last point drawn.
std::string WorkSpentText(const PlotUnit& unit, Field curve, Extended xmin, Extended xmax) {
  std::string done = curve == Field::fni ? "кривая F1 построена до x = "
                                         : "кривая F1 построена полностью, кривая F2 — до x = ";
  return "Построение заняло слишком много времени и остановлено: " + done +
         NumberToText(unit.PlotX) + " (промежуток от " + NumberToText(xmin) + " до " +
         NumberToText(xmax) + "). Увеличьте шаг или упростите формулу.";
}

}  // namespace

void DrawCommand(PlotUnit& unit, PlotHost& host) {
  WorkBudget budget(unit.work);
  DrawCommand(unit, host, budget);
}

void DrawCommand(PlotUnit& unit, PlotHost& host, WorkBudget& budget) {
  host.ShowWait();
  unit.Plotted = 1;
  unit.dr.RepaintNow();

  Extended xmin = 0;
  Extended xmax = 0;
  double step = 0;
  try {
    const double xminValue = FieldNumber(host, Field::xme);
    const double yminValue = FieldNumber(host, Field::yme);
    const double xmaxValue = FieldNumber(host, Field::xmae);
    const double ymaxValue = FieldNumber(host, Field::ymae);
    DrawAxes(unit, xminValue, yminValue, xmaxValue, ymaxValue);
    step = ToDouble(TextToNumber(host.FieldText(Field::stepe)));
    xmin = TextToNumber(host.FieldText(Field::xme));
    xmax = TextToNumber(host.FieldText(Field::xmae));
  } catch (...) {
    host.CloseWait();
    throw;
  }

  auto handled = [&](const char* text, MessageKind kind) {
    host.CloseWait();
    host.Messages().ShowMessageBox(text, kind);
    unit.dr.RepaintNow();
    unit.Plotted = 0;
  };

  if (!StepAccepted(step, xmin, xmax)) {
    handled(StepRefusedText, MessageKind::Warning);
  } else {
    CurvePlotter plotter(unit, host, step, xmax, budget);
    try {
      plotter.Plot(Field::fni, clRed);
      if (!host.FieldText(Field::fni1).empty()) plotter.Plot(Field::fni1, clBlue);
    } catch (const WorkSpent&) {
      handled(WorkSpentText(unit, plotter.Curve(), xmin, xmax).c_str(), MessageKind::Warning);
    } catch (const EZeroDivide&) {
      handled(ZeroDivideText, MessageKind::Error);
    } catch (const EUnderflow&) {
      handled(UnderflowText, MessageKind::Error);
    } catch (const EInvalidOp&) {
      handled(InvalidOpText, MessageKind::Error);
    } catch (const EAccessViolation&) {
      handled(BadInputText, MessageKind::Error);
    } catch (...) {
      host.CloseWait();
      host.Messages().ShowMessageBox(UnknownFailureText, MessageKind::Error);
      throw;
    }
  }

  DrawFrame(unit.dr);
  host.CloseWait();
}

}  // namespace tracelon
