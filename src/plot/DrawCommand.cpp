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
#include "plot/KeptFormula.h"
#include "plot/PlotUnit.h"
#include "plot/PointLanes.h"
#include "plot/PointWorkers.h"
#include "plot/StepSequence.h"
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
// workers, BatchPoints points at a time in blocks (BlocksAhead); the drawing
// goes through the points in order as it does for a short curve. A curve goes
// ahead when it has at least ParallelPoints points or when its points, at the
// cost measured on its first one, take more than ParallelWork.
constexpr std::size_t ParallelPoints = 2048;
constexpr std::size_t BatchPoints = 65536;
constexpr std::chrono::nanoseconds ParallelWork = std::chrono::milliseconds(5);

class CurvePlotter {
 public:
  CurvePlotter(PlotUnit& unit, PlotHost& host, double step, Extended xmax, WorkBudget& budget)
      : unit_(unit), host_(host), step_(step), xmax_(xmax), budget_(budget) {}

  void Plot(Field field, Colour colour) {
    curve_ = field;
    unit_.dr.SetPenColor(colour);
    KeptFormula& kept = unit_.curves[field == Field::fni ? 0 : 1];
    CompiledFormula& formula = kept.Prepare(host_.FieldText(field));
    unit_.PlotX = TextToNumber(host_.FieldText(Field::xme));
    colour_ = colour;
    penPlaced_ = false;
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
      PlotAhead(formula, kept.Copies(threads - 1), threads, points);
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

  // The points of a batch: x, the values, and the pixels of the points that
  // evaluated ahead (a column of NotPlaced where a point did not, or raised:
  // the drawing evaluates and places it again in its turn, so that the
  // output it leaves and the failure it raises are those of the point).
  struct Batch {
    explicit Batch(std::size_t size)
        : xs(new Extended[size]),
          values(new Extended[size]),
          columns(new int64_t[size]),
          rows(new int64_t[size]) {}
    std::unique_ptr<Extended[]> xs;
    std::unique_ptr<Extended[]> values;
    std::unique_ptr<int64_t[]> columns;
    std::unique_ptr<int64_t[]> rows;
  };

  // The same points: the x values by the same additions (StepSequence);
  // their values and pixels by the other threads, each with its copy of the
  // formula, a block of points at a time, while this thread draws the blocks
  // in order as they are done (and works out a block itself when the next
  // one to draw is not done).
  void PlotAhead(CompiledFormula& formula, std::vector<CompiledFormula>& copies,
                 std::size_t threads, Extended points) {
    StepSequence steps(unit_.PlotX, step_, xmax_, StepSequence::End::AfterBeyond, false);
    // Room for the points the range has, the last one beyond it and one the
    // additions' rounding may add.
    const std::size_t room =
        points + 3 < BatchPoints ? static_cast<std::size_t>(points) + 3 : BatchPoints;
    Batch batch(room);
    // A compiled formula takes its blocks whole in lanes.
    const std::size_t least = formula.IsCompiled() ? CompiledFormula::FullBlock : 1;
    while (!steps.Ended()) {
      const std::size_t size = steps.Next(batch.xs.get(), room);
      if (size == 0) break;
      const auto started = std::chrono::steady_clock::now();
      PlotBatch(formula, copies, batch, size, PointWorkers::BlockPointsFor(perPoint_, least));
      const auto took = std::chrono::steady_clock::now() - started;
      perPoint_ = took * static_cast<int64_t>(threads) / static_cast<int64_t>(size);
    }
  }

  void PlotBatch(CompiledFormula& formula, std::vector<CompiledFormula>& copies, Batch& batch,
                 std::size_t size, std::size_t blockPoints) {
    BlocksAhead blocks(0, size, blockPoints, true,
                       [&](std::size_t thread, std::size_t from, std::size_t to) {
                         WorkOutRange(thread == BlocksAhead::Own ? formula : copies[thread],
                                      unit_.mapping, batch, from, to);
                       });
    // The value of the last point placed from its pixel, left in PlotValue
    // before a point is evaluated again and at the end; PlotX follows the
    // points drawn, so that a budget spent leaves it at the last one.
    std::size_t lastPlaced = size;
    const auto leaveValue = [&] {
      if (lastPlaced < size) unit_.PlotValue = batch.values[lastPlaced];
      lastPlaced = size;
    };
    for (std::size_t block = 0; block < blocks.Count(); ++block) {
      if (budget_.Spent()) {
        leaveValue();
        throw WorkSpent{};
      }
      blocks.WaitFor(block);
      const std::size_t end = blocks.BlockEnd(block);
      for (std::size_t i = blocks.BlockBegin(block); i < end;) {
        if (batch.columns[i] == point_lanes::NotPlaced) {
          leaveValue();
          budget_.Charge();
          unit_.PlotX = batch.xs[i];
          Place(Evaluate(formula));
          ++i;
          continue;
        }
        // The pixels up to the next point placed again, at once.
        std::size_t placed = i + 1;
        while (placed < end && batch.columns[placed] != point_lanes::NotPlaced) ++placed;
        PlaceAll(&batch.columns[i], &batch.rows[i], placed - i);
        lastPlaced = placed - 1;
        unit_.PlotX = batch.xs[lastPlaced];
        i = placed;
      }
    }
    leaveValue();
  }

  // Points that do not evaluate, or fail otherwise, are left to the drawing
  // thread, which evaluates them again and meets the failure.
  static void WorkOutRange(CompiledFormula& formula, const PlotMapping& mapping, Batch& batch,
                           std::size_t begin, std::size_t end) {
    const std::size_t count = end - begin;
    int64_t* columns = &batch.columns[begin];
    int64_t* rows = &batch.rows[begin];
    bool evaluated[PointWorkers::MaxBlockPoints];
    try {
      formula.EvaluateMany(&batch.xs[begin], count, &batch.values[begin], evaluated);
    } catch (...) {
      std::fill_n(columns, count, point_lanes::NotPlaced);
      return;
    }
    // The lanes place what they decide; the rest is placed one by one.
    const bool inLanes = std::abs(mapping.TrueOriginX) <= point_lanes::MaxOrigin &&
                         std::abs(mapping.TrueOriginY) <= point_lanes::MaxOrigin;
    if (inLanes) {
      point_lanes::Place(&batch.xs[begin], count, mapping.ScaleX, false, mapping.TrueOriginX,
                         columns);
      point_lanes::Place(&batch.values[begin], count, mapping.ScaleY, true, mapping.TrueOriginY,
                         rows);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!evaluated[i]) {
        columns[i] = point_lanes::NotPlaced;
        continue;
      }
      if (inLanes && columns[i] != point_lanes::NotPlaced && rows[i] != point_lanes::NotPlaced) {
        continue;
      }
      try {
        columns[i] = TrueColumn(mapping, batch.xs[begin + i]);
        rows[i] = TrueRow(mapping, batch.values[begin + i]);
      } catch (...) {
        columns[i] = point_lanes::NotPlaced;
      }
    }
  }

  // The first point only places the pen.
  void PlaceFirst(bool evaluated) {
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
    const int64_t row = TrueRow(unit_.mapping, unit_.PlotValue);
    PlaceAll(&column, &row, 1);
  }

  // The pixels of count points, in order: set, or joined by segments.
  void PlaceAll(const int64_t* columns, const int64_t* rows, std::size_t count) {
    Canvas& canvas = unit_.dr;
    if (unit_.PixelMode == 1) {
      canvas.SetPixels(columns, rows, count, colour_);
      return;
    }
    if (!penPlaced_) {
      canvas.MoveToEx(columns[0], rows[0]);
      penPlaced_ = true;
      ++columns;
      ++rows;
      --count;
    }
    canvas.LinesTo(columns, rows, count);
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
